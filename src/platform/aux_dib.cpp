// The toolkit's bitmap loader: the headers read first, then no more of
// the file than they say it holds, decoded, and any failure shown in a
// message box owned by the focused window.
#include "platform/aux_dib.h"

#include "platform/win32.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static void ShowLoadError(const std::string& text) {
    MessageBoxA(GetFocus(), text.c_str(), "Error", MB_OK);
}

RgbImage* auxDIBImageLoadA(const char* path) {
    const std::string openFailed =
        std::string("Failed to open DIB file ") + (path ? path : "") + ".\n";
    // A regular file only: opening a FIFO would wait for a writer for
    // good, and a device or a directory holds no bitmap.
    struct stat st;
    FILE* f = path && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? fopen(path, "rb") : nullptr;
    if (!f) {
        ShowLoadError(openFailed);
        return nullptr;
    }

    unsigned char head[DIB_HEADER_BYTES];
    size_t size = fread(head, 1, sizeof head, f);
    size_t want = DibFileBytes(head, size);
    if (want > (unsigned long long)st.st_size) {
        want = (size_t)st.st_size; // the decoder will find it short
    }
    if (want < size) {
        want = size;
    }
    unsigned char* data = (unsigned char*)malloc(want ? want : 1);
    if (data) {
        memcpy(data, head, size);
        size += fread(data + size, 1, want - size, f);
    }
    const bool outOfMemory = data == nullptr;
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
