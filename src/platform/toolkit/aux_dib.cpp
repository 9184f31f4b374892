// The toolkit's bitmap loader: the headers read first, then no more of
// the file than they say it holds, decoded, and any failure shown in a
// message box owned by the focused window.
#include "platform/aux_dib.h"
#include "platform/toolkit/aux_dib_text.h"

#include "platform/win32.h"

#ifdef _WIN32
#include <direct.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Paths are kept in UTF-8 here. On Windows they meet the system through
// its wide-character calls, so that a folder named outside the ANSI code
// page (Cyrillic, Japanese, a user's name in a per-user install) is found
// and shown as the user named it; the narrow calls would turn those
// letters into '?'.
#ifdef _WIN32
// A narrow string in the given code page, in UTF-16.
std::wstring WideFrom(UINT codePage, const char* text) {
    const int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    std::wstring wide(n > 0 ? (size_t)n : 1, L'\0');
    if (n > 0) {
        MultiByteToWideChar(codePage, 0, text, -1, &wide[0], n);
    }
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

std::wstring Wide(const std::string& utf8) {
    return WideFrom(CP_UTF8, utf8.c_str());
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? (size_t)n : 1, '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], n, nullptr, nullptr);
    }
    utf8.resize(strlen(utf8.c_str()));
    return utf8;
}

// The program names its file in the ANSI code page.
std::string FromProgram(const char* path) {
    return Utf8(WideFrom(CP_ACP, path).c_str());
}

// In the code page where the text fits it (the box the program's own
// MessageBoxA shows), in UTF-16 where it does not.
void ShowLoadError(const std::string& text) {
    const std::wstring wide = Wide(text);
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0,
                                      nullptr, &lost);
    std::string ansi(n > 0 ? (size_t)n : 1, '\0');
    if (n > 0 && !lost) {
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &ansi[0], n, nullptr,
                            &lost);
    }
    if (n > 0 && !lost) {
        MessageBoxA(GetFocus(), ansi.c_str(), "Error", MB_OK);
    } else {
        MessageBoxW(GetFocus(), wide.c_str(), L"Error", MB_OK);
    }
}

std::string CurrentFolder() {
    wchar_t folder[32768];
    return _wgetcwd(folder, 32768) ? Utf8(folder) : std::string();
}

const char kSeparator = '\\';
bool IsAbsolute(const std::string& path) {
    return path.size() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}
#else
std::string FromProgram(const char* path) {
    return path;
}

void ShowLoadError(const std::string& text) {
    MessageBoxA(GetFocus(), text.c_str(), "Error", MB_OK);
}

std::string CurrentFolder() {
    char folder[4096];
    return getcwd(folder, sizeof folder) ? std::string(folder) : std::string();
}

const char kSeparator = '/';
bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}
#endif

// The path in full, as the user would look for it; on Windows with the
// system's separators.
std::string Absolute(const std::string& path) {
    std::string full = path;
    const std::string folder = CurrentFolder();
    if (!IsAbsolute(path) && !folder.empty()) {
        const char last = folder.back();
        const bool ends = last == '/' || last == kSeparator;
        full = folder + (ends ? "" : std::string(1, kSeparator)) + path;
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
    std::vector<wchar_t> exe(32768);
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), (DWORD)exe.size());
    const std::string module = n > 0 && n < exe.size() ? Utf8(exe.data()) : std::string();
    const size_t slash = module.rfind('\\');
    if (!IsAbsolute(path) && slash != std::string::npos) {
        const std::string beside = module.substr(0, slash + 1) + path;
        if (_stricmp(Absolute(beside).c_str(), Absolute(path).c_str()) != 0) {
            places.push_back(beside);
        }
    }
#endif
    return places;
}

// A regular file only: a device or a directory holds no bitmap, and a
// FIFO would keep the loader waiting for a writer for good. The file is
// opened first and then asked what it is: asked first, the path could be
// swapped for something else between the question and the opening.
#ifdef _WIN32
FILE* OpenRegular(const std::string& path, long long* size) {
    FILE* f = _wfopen(Wide(path).c_str(), L"rb");
    struct _stat64 st;
    if (f && (_fstat64(_fileno(f), &st) != 0 || !(st.st_mode & _S_IFREG))) {
        fclose(f);
        return nullptr;
    }
    *size = f ? st.st_size : 0;
    return f;
}
#else
FILE* OpenRegular(const std::string& path, long long* size) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    FILE* f = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0) {
        f = fdopen(fd, "rb");
    }
    if (!f) {
        close(fd);
        return nullptr;
    }
    *size = st.st_size;
    return f;
}
#endif

} // namespace

RgbImage* auxDIBImageLoadA(const char* path) {
    const std::vector<std::string> places = Places(FromProgram(path ? path : ""));
    FILE* f = nullptr;
    long long fileSize = 0;
    std::string opened;
    for (const std::string& place : places) {
        if ((f = OpenRegular(place, &fileSize))) {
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
    if (want > (unsigned long long)fileSize) {
        want = (size_t)fileSize; // the decoder will find it short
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
    if (const char* text = DibResultText(result)) {
        ShowLoadError(text);
    }
    return image;
}
