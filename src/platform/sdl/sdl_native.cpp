/*
 * Fills a table of function pointers from whichever of three libraries the process already has
 * loaded; the pointers go stale once SDL unloads the library behind them.
 */
#include "platform/sdl/sdl_native.h"

#include <dlfcn.h>

#include <initializer_list>

NativeCalls LookUpNativeCalls() {
    NativeCalls calls = {};
    // With RTLD_NOLOAD, dlopen gives null for a library not yet in the process instead of loading
    // it.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* client = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    void* decor = dlopen("libdecor-0.so.0", RTLD_NOW | RTLD_NOLOAD);
// The one name serves as field, pointer type and symbol string, so fields must be spelled exactly
// as exported.
#define LOOK_UP(lib, name)                                                                         \
    calls.name = lib ? reinterpret_cast<decltype(calls.name)>(dlsym(lib, #name)) : nullptr
    LOOK_UP(x11, XInternAtom);
    LOOK_UP(x11, XGetWindowProperty);
    LOOK_UP(x11, XChangeProperty);
    LOOK_UP(x11, XSync);
    LOOK_UP(x11, XFree);
    LOOK_UP(x11, XSetErrorHandler);
    LOOK_UP(x11, XGetErrorText);
    LOOK_UP(client, wl_display_roundtrip);
    LOOK_UP(client, wl_proxy_get_user_data);
    LOOK_UP(client, wl_proxy_get_listener);
    LOOK_UP(decor, libdecor_frame_unref);
    LOOK_UP(decor, libdecor_frame_get_xdg_toplevel);
#undef LOOK_UP
    // Only SDL's hold on each library keeps it loaded, not these.
    for (void* lib : {x11, client, decor}) {
        if (lib) {
            dlclose(lib);
        }
    }
    return calls;
}
