#include "platform/sdl/sdl_x11_errors.h"

#include "platform/core/core.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

typedef int (*ErrorHandler)(Display*, XErrorEvent*);
typedef int (*GetErrorText)(Display*, int, char*, int);

GetErrorText g_getErrorText = nullptr;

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
    // The Xlib that SDL has loaded; none, no X11 to keep errors of.
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) {
        return;
    }
    typedef ErrorHandler (*SetErrorHandler)(ErrorHandler);
    SetErrorHandler set = (SetErrorHandler)dlsym(lib, "XSetErrorHandler");
    g_getErrorText = (GetErrorText)dlsym(lib, "XGetErrorText");
    if (set) {
        set(KeepError);
    }
}
