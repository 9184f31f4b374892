// The toolkit's bitmap loader: the headers read first, then no more of
// the file than they say it holds, decoded, and any failure shown in a
// message box owned by the focused window.
#include "platform/aux_dib.h"

#include "platform/win32.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void ShowLoadError(const std::string& text) {
    MessageBoxA(GetFocus(), text.c_str(), "Error", MB_OK);
}

#ifdef _WIN32
const char kSeparator = '\\';
bool IsAbsolute(const std::string& path) {
    return path.size() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}
#else
const char kSeparator = '/';
bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}
#endif

// The path in full, as the user would look for it; on Windows with the
// system's separators.
std::string Absolute(const std::string& path) {
    std::string full = path;
    char folder[4096];
    if (!IsAbsolute(path) && getcwd(folder, sizeof folder)) {
        const size_t length = strlen(folder);
        const bool ends =
            length > 0 && (folder[length - 1] == '/' || folder[length - 1] == kSeparator);
        full = std::string(folder) + (ends ? "" : std::string(1, kSeparator)) + path;
    }
    std::replace(full.begin(), full.end(), '/', kSeparator);
    return full;
}

// Where a path is looked for: as given (the current folder, for a relative
// one) and, on Windows, in the program's own folder, where the zip and
// the installer put Data beside the .exe, for a program started from
// another folder.
std::vector<std::string> Places(const std::string& path) {
    std::vector<std::string> places = {path};
#ifdef _WIN32
    char exe[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    const char* slash = n > 0 && n < sizeof exe ? strrchr(exe, '\\') : nullptr;
    if (!IsAbsolute(path) && slash) {
        const std::string beside = std::string((const char*)exe, slash + 1) + path;
        if (_stricmp(Absolute(beside).c_str(), Absolute(path).c_str()) != 0) {
            places.push_back(beside);
        }
    }
#endif
    return places;
}

// A regular file only: opening a FIFO would wait for a writer for good,
// and a device or a directory holds no bitmap.
FILE* OpenRegular(const std::string& path, struct stat* st) {
    return stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode) ? fopen(path.c_str(), "rb")
                                                               : nullptr;
}

} // namespace

RgbImage* auxDIBImageLoadA(const char* path) {
    const std::vector<std::string> places = Places(path ? path : "");
    FILE* f = nullptr;
    struct stat st;
    std::string opened;
    for (const std::string& place : places) {
        if ((f = OpenRegular(place, &st))) {
            opened = place;
            break;
        }
    }
    if (!f) {
        // Every place it was looked for, in full.
        std::string where;
        for (const std::string& place : places) {
            where += (where.empty() ? "" : " or ") + Absolute(place);
        }
        ShowLoadError("Failed to open DIB file " + (path ? where : "") + ".\n");
        return nullptr;
    }
    const std::string openFailed = "Failed to open DIB file " + Absolute(opened) + ".\n";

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
