// The toolkit's bitmap loader: the file read whole, decoded, and any
// failure shown in a message box owned by the focused window.
#include "platform/aux_dib.h"

#include "platform/win32.h"

#include <cstdio>
#include <cstdlib>
#include <string>

static void ShowLoadError(const std::string& text) {
    MessageBoxA(GetFocus(), text.c_str(), "Error", MB_OK);
}

RgbImage* auxDIBImageLoadA(const char* path) {
    const std::string openFailed =
        std::string("Failed to open DIB file ") + (path ? path : "") + ".\n";
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        ShowLoadError(openFailed);
        return nullptr;
    }

    // Read the whole file, growing the buffer; works for files whose size
    // cannot be asked in advance, and fails cleanly on a directory.
    size_t size = 0, capacity = 64 * 1024;
    unsigned char* data = (unsigned char*)malloc(capacity);
    bool outOfMemory = data == nullptr;
    while (data) {
        size += fread(data + size, 1, capacity - size, f);
        if (size < capacity) {
            break;
        }
        unsigned char* bigger = (unsigned char*)realloc(data, capacity * 2);
        if (!bigger) {
            outOfMemory = true;
            break;
        }
        data = bigger;
        capacity *= 2;
    }
    const bool readFailed = ferror(f) != 0;
    fclose(f);
    if (outOfMemory || readFailed) {
        free(data);
        ShowLoadError(outOfMemory ? "Out of memory." : openFailed);
        return nullptr;
    }

    DibResult result = DIB_OK;
    RgbImage* image = DecodeDIB(data, size, &result);
    free(data);
    switch (result) {
    case DIB_OK:
        break;
    case DIB_UNKNOWN_FORMAT:
        ShowLoadError("Unknown DIB file format.");
        break;
    case DIB_CONVERSION:
        ShowLoadError("Image file conversion error.");
        break;
    case DIB_OUT_OF_MEMORY:
        ShowLoadError("Out of memory.");
        break;
    }
    return image;
}
