// The program's window-system calls, recorded on their way to the real
// core: the test program is linked with --wrap for each of them
// (tests/CMakeLists.txt), so the program's call of X reaches __wrap_X here,
// which logs it and, unless the test asked it to fail, calls the core's X
// as __real_X. The core's calls to itself are not seen.
#include "support/recorder.h"

namespace rb = recorder::backend;

// One wrapper a call: the record, then the core, or the failure value.
#define RECORDED(ret, name, failed, params, args)                                                  \
    extern "C" ret WINAPI __real_##name params;                                                    \
    extern "C" ret WINAPI __wrap_##name params {                                                   \
        return rb::name args ? __real_##name args : failed;                                        \
    }

RECORDED(ATOM, RegisterClassA, 0, (const WNDCLASSA* wc), (wc))
RECORDED(BOOL, UnregisterClassA, FALSE, (LPCSTR className, HINSTANCE instance),
         (className, instance))
RECORDED(BOOL, AdjustWindowRectEx, FALSE, (RECT * rect, DWORD style, BOOL menu, DWORD exStyle),
         (rect, style, menu, exStyle))
RECORDED(HWND, CreateWindowExA, nullptr,
         (DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
          int height, HWND parent, HMENU menu, HINSTANCE instance, void* param),
         (exStyle, className, title, style, x, y, width, height, parent, menu, instance, param))
RECORDED(BOOL, DestroyWindow, FALSE, (HWND w), (w))
RECORDED(HDC, GetDC, nullptr, (HWND w), (w))
RECORDED(int, ReleaseDC, 0, (HWND w, HDC dc), (w, dc))
RECORDED(int, ChoosePixelFormat, 0, (HDC dc, const PIXELFORMATDESCRIPTOR* pfd), (dc, pfd))
RECORDED(BOOL, SetPixelFormat, FALSE, (HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd),
         (dc, format, pfd))
RECORDED(HGLRC, wglCreateContext, nullptr, (HDC dc), (dc))
RECORDED(BOOL, wglMakeCurrent, FALSE, (HDC dc, HGLRC rc), (dc, rc))
RECORDED(BOOL, wglDeleteContext, FALSE, (HGLRC rc), (rc))
RECORDED(BOOL, SwapBuffers, FALSE, (HDC dc), (dc))
RECORDED(BOOL, ShowWindow, FALSE, (HWND w, int command), (w, command))
RECORDED(BOOL, SetForegroundWindow, FALSE, (HWND w), (w))
RECORDED(HWND, SetFocus, nullptr, (HWND w), (w))
RECORDED(int, ShowCursor, 0, (BOOL show), (show))
RECORDED(LRESULT, DefWindowProcA, 0, (HWND w, UINT message, WPARAM wParam, LPARAM lParam),
         (w, message, wParam, lParam))

extern "C" void WINAPI __real_PostQuitMessage(int exitCode);
extern "C" void WINAPI __wrap_PostQuitMessage(int exitCode) {
    if (rb::PostQuitMessage(exitCode)) {
        __real_PostQuitMessage(exitCode);
    }
}

// The handles these hand out are what the class record is checked against.
extern "C" HMODULE WINAPI __real_GetModuleHandleA(LPCSTR name);
extern "C" HMODULE WINAPI __wrap_GetModuleHandleA(LPCSTR name) {
    HMODULE module = rb::GetModuleHandleA(name) ? __real_GetModuleHandleA(name) : nullptr;
    rb::Loaded(module, nullptr, nullptr);
    return module;
}

extern "C" HICON WINAPI __real_LoadIconA(HINSTANCE instance, LPCSTR name);
extern "C" HICON WINAPI __wrap_LoadIconA(HINSTANCE instance, LPCSTR name) {
    HICON icon = rb::LoadIconA(instance, name) ? __real_LoadIconA(instance, name) : nullptr;
    rb::Loaded(nullptr, icon, nullptr);
    return icon;
}

extern "C" HCURSOR WINAPI __real_LoadCursorA(HINSTANCE instance, LPCSTR name);
extern "C" HCURSOR WINAPI __wrap_LoadCursorA(HINSTANCE instance, LPCSTR name) {
    HCURSOR cursor = rb::LoadCursorA(instance, name) ? __real_LoadCursorA(instance, name) : nullptr;
    rb::Loaded(nullptr, nullptr, cursor);
    return cursor;
}
