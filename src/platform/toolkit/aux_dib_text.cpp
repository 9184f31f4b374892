/*
 * Maps each decoding failure to a string literal, which stays valid throughout and is not to be
 * freed.
 */
#include "platform/toolkit/aux_dib_text.h"

const char* DibResultText(DibResult result) {
    switch (result) {
    case DIB_OK:
        break;
    case DIB_UNKNOWN_FORMAT:
        return "Unknown DIB file format.";
    case DIB_CONVERSION:
        return "Image file conversion error.";
    case DIB_OUT_OF_MEMORY:
        return "Out of memory.";
    }
    return nullptr;
}
