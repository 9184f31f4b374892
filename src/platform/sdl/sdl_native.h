// The calls this layer makes into the libraries beneath SDL: Xlib,
// libwayland-client and libdecor, every one of them listed here. They are
// looked up at run time in the copies SDL has loaded, never linked, so the
// program needs no Wayland or libdecor where SDL does not, and each call
// goes to the very library that SDL's own connection lives in.
#pragma once

#include <X11/Xlib.h>

struct NativeCalls {
    // Xlib (SDL's X11 driver)
    Atom (*XInternAtom)(Display*, const char*, Bool);
    int (*XGetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
    int (*XChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    int (*XSync)(Display*, Bool);
    int (*XFree)(void*);
    XErrorHandler (*XSetErrorHandler)(XErrorHandler);
    int (*XGetErrorText)(Display*, int, char*, int);
    // libwayland-client (SDL's Wayland driver)
    int (*wl_display_roundtrip)(void* display);
    void* (*wl_proxy_get_user_data)(void* proxy);
    const void* (*wl_proxy_get_listener)(void* proxy);
    // libdecor (the title bars SDL's Wayland driver draws)
    void (*libdecor_frame_unref)(void* frame);
    void* (*libdecor_frame_get_xdg_toplevel)(void* frame);
};

// The calls as SDL's loaded libraries have them now; a call is null where
// SDL has not loaded its library (it runs another driver) or the library
// lacks it. SDL keeps a library loaded while its driver runs.
NativeCalls LookUpNativeCalls();
