/*
 * Takes the frame pointer from the toplevel's user data, after checking by library address that
 * libdecor put it there, and drops a reference to it; when a check fails, the window is left as it
 * is.
 */
#include "platform/sdl/sdl_wayland_frame.h"

#include <SDL_syswm.h>

#include <dlfcn.h>

void ReleaseDecorationFrame(SDL_Window* sw) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sw, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
        !info.info.wl.xdg_toplevel) {
        return;
    }
    // Both are loaded already when SDL uses them; otherwise there is no frame.
    void* decor = dlopen("libdecor-0.so.0", RTLD_NOW | RTLD_NOLOAD);
    void* client = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (decor && client) {
        using Unref = void (*)(void* frame);
        using Toplevel = void* (*)(void* frame);
        using Get = void* (*)(void* proxy);
        using Listener = const void* (*)(void* proxy);
        auto unref = (Unref)dlsym(decor, "libdecor_frame_unref");
        auto toplevelOf = (Toplevel)dlsym(decor, "libdecor_frame_get_xdg_toplevel");
        auto userData = (Get)dlsym(client, "wl_proxy_get_user_data");
        auto listener = (Listener)dlsym(client, "wl_proxy_get_listener");
        void* toplevel = info.info.wl.xdg_toplevel;
        Dl_info owner, decorInfo;
        // Addresses in one shared library share a dli_fbase, so equal bases mean the listener is
        // libdecor's. Without that match the user data may be of another type and must not be
        // passed on as a frame.
        if (unref && toplevelOf && userData && listener && listener(toplevel) &&
            dladdr(listener(toplevel), &owner) && dladdr((void*)unref, &decorInfo) &&
            owner.dli_fbase == decorInfo.dli_fbase) {
            void* frame = userData(toplevel);
            if (frame && toplevelOf(frame) == toplevel) {
                unref(frame);
            }
        }
    }
    // RTLD_NOLOAD still adds a reference to a library it finds, so each handle is closed.
    if (decor) {
        dlclose(decor);
    }
    if (client) {
        dlclose(client);
    }
}
