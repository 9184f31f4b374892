/*
 * Drops SDL's reference to a Wayland window's libdecor frame, once the frame is proved to be
 * libdecor's; otherwise the window is left untouched.
 */
#include "platform/sdl/sdl_wayland_frame.h"

#include "platform/sdl/sdl_native.h"

#include <SDL_syswm.h>

#include <dlfcn.h>

void ReleaseDecorationFrame(SDL_Window* sw) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sw, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
        !info.info.wl.xdg_toplevel) {
        return;
    }
    // Both are loaded when SDL uses them; otherwise there is no frame.
    const NativeCalls n = LookUpNativeCalls();
    const auto unref = n.libdecor_frame_unref;
    const auto listener = n.wl_proxy_get_listener;
    void* toplevel = info.info.wl.xdg_toplevel;
    Dl_info owner, decorInfo;
    // dladdr gives the load address of the library holding a pointer, so equal bases mean the
    // listener and the unref function share one library. Only then may the user data be read as a
    // frame.
    if (unref && n.libdecor_frame_get_xdg_toplevel && n.wl_proxy_get_user_data && listener &&
        listener(toplevel) && dladdr(listener(toplevel), &owner) &&
        dladdr(reinterpret_cast<void*>(unref), &decorInfo) &&
        owner.dli_fbase == decorInfo.dli_fbase) {
        void* frame = n.wl_proxy_get_user_data(toplevel);
        if (frame && n.libdecor_frame_get_xdg_toplevel(frame) == toplevel) {
            unref(frame);
        }
    }
}
