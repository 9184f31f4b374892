#include "platform/sdl/sdl_x11_errors.h"

#include "platform/core/core.h"
#include "platform/sdl/sdl_native.h"

#include <cstdio>

namespace {

int (*g_getErrorText)(Display*, int, char*, int) = nullptr;

int KeepError(Display* display, XErrorEvent* e) {
    char request[48], text[160] = "";
    snprintf(request, sizeof request, "X request %d.%d", e->request_code, e->minor_code);
    if (g_getErrorText) {
        g_getErrorText(display, e->error_code, text, sizeof text);
    }
    NativeFailure(request, text);
    return 0;
}

} // namespace

void X11KeepErrors() {
    // With no Xlib loaded by SDL, there is no X11 to keep errors of.
    const NativeCalls x = LookUpNativeCalls();
    g_getErrorText = x.XGetErrorText;
    if (x.XSetErrorHandler) {
        x.XSetErrorHandler(KeepError);
    }
}
