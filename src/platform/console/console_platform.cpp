// The two window-system calls the bitmap loader makes, for programs that
// have no window system (the frame renderer, the benchmark, the fuzzer):
// its messages go to standard error.
#include "platform/win32.h"

#include <cstdio>

HWND WINAPI GetFocus(void) {
    return nullptr;
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}
