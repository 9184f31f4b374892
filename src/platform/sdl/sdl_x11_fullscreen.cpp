#include "platform/sdl/sdl_x11_fullscreen.h"

#include <SDL_syswm.h>

#include "platform/sdl/sdl_native.h"

#include <X11/Xatom.h>

namespace {

// The Xlib calls made here, from the library SDL has loaded.
bool LoadXlib(NativeCalls* x) {
    *x = LookUpNativeCalls();
    return x->XInternAtom && x->XGetWindowProperty && x->XChangeProperty && x->XSync && x->XFree;
}

// The outputs are written on success alone, so a caller must test the result before using them.
bool X11Of(SDL_Window* sw, Display** display, Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sw, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

} // namespace

bool NoWindowManagerUnderSdl3(SDL_Window* sw) {
    // sdl2-compat numbers its releases from 2.30.50 up; SDL 2's own stay below.
    SDL_version linked;
    SDL_GetVersion(&linked);
    Display* display;
    Window window;
    NativeCalls x;
    if (linked.patch < 50 || !X11Of(sw, &display, &window) || !LoadXlib(&x)) {
        return false;
    }
    const Atom check = x.XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return true; // never made: no window manager has run here
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = nullptr;
    const bool found =
        x.XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                             AnyPropertyType, &type, &format, &count, &after, &value) == Success &&
        count > 0;
    if (value) {
        x.XFree(value);
    }
    return !found;
}

void MarkFullScreen(SDL_Window* sw) {
    Display* display;
    Window window;
    NativeCalls x;
    if (!X11Of(sw, &display, &window) || !LoadXlib(&x)) {
        return;
    }
    const Atom state = x.XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = x.XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    x.XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    x.XSync(display, False); // the server's notice of it is queued for SDL
    SDL_PumpEvents();
}
