/*
 * Keeps the registered window classes in a map from name to a copy of the caller's structure, and
 * answers the class and frame calls without touching a real window system. FindWindowClass hands
 * out a pointer into that map, valid until UnregisterClassA erases the entry. Stock handles are
 * addresses of private tags: non-null, distinct and with nothing to free.
 */
#include "platform/window_classes.h"

#include <map>
#include <string>

namespace {

std::map<std::string, WNDCLASSA> g_classes;
int g_moduleTag, g_iconTag, g_cursorTag;

} // namespace

const WNDCLASSA* FindWindowClass(const char* name) {
    auto it = name ? g_classes.find(name) : g_classes.end();
    return it == g_classes.end() ? nullptr : &it->second;
}

RECT NominalFrame(DWORD style) {
    RECT f = {0, 0, 0, 0};
    if (style & (WS_CAPTION | WS_THICKFRAME)) {
        f.left = f.right = f.bottom = 4;
        f.top = 4;
    }
    // WS_CAPTION is two bits, so both must be set. WS_OVERLAPPEDWINDOW gives 4 on three sides and
    // 27 on top: a 640x480 client area becomes 648x511.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.top += 23;
    }
    return f;
}

WPARAM MakeWParam(unsigned low, unsigned high) {
    return (WPARAM)((low & 0xffff) | ((high & 0xffff) << 16));
}

LPARAM MakeLParam(unsigned low, unsigned high) {
    return (LPARAM)(uint32_t)((low & 0xffff) | ((high & 0xffff) << 16));
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    return name ? nullptr : (HMODULE)&g_moduleTag;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
    return (HICON)&g_iconTag;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) {
    return (HCURSOR)&g_cursorTag;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || g_classes.count(wc->lpszClassName)) {
        return 0;
    }
    auto it = g_classes.emplace(wc->lpszClassName, *wc).first;
    // The caller's string may not outlive the call; the map's key lives as long as its entry.
    it->second.lpszClassName = it->first.c_str();
    return 1; // any non-zero atom; the program only tests it
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className || !g_classes.count(className) || WindowClassInUse(className)) {
        return FALSE;
    }
    g_classes.erase(className);
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
    if (!rect) {
        return FALSE;
    }
    const RECT f = NominalFrame(style);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}
