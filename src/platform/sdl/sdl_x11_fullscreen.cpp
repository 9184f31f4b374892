/*
 * Talks to the X server over SDL's own display connection, through Xlib functions looked up at run
 * time in the copy already loaded. Both public functions first fetch the display, the window and
 * the function table, and stop when any of these is not to be had. One then reads a property of
 * the root window, the other writes a property of the window itself.
 */
#include "platform/sdl/sdl_x11_fullscreen.h"

#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// The Xlib calls made here, from the library SDL has loaded.
struct Xlib {
    Atom (*internAtom)(Display*, const char*, Bool);
    int (*getProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                       unsigned long*, unsigned char**);
    int (*changeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    int (*sync)(Display*, Bool);
    int (*free)(void*);
};

// True means that every pointer in the table is set; after false some may be null.
bool LoadXlib(Xlib* x) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) {
        return false;
    }
    x->internAtom = (decltype(x->internAtom))dlsym(lib, "XInternAtom");
    x->getProperty = (decltype(x->getProperty))dlsym(lib, "XGetWindowProperty");
    x->changeProperty = (decltype(x->changeProperty))dlsym(lib, "XChangeProperty");
    x->sync = (decltype(x->sync))dlsym(lib, "XSync");
    x->free = (decltype(x->free))dlsym(lib, "XFree");
    dlclose(lib); // SDL keeps it loaded
    return x->internAtom && x->getProperty && x->changeProperty && x->sync && x->free;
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
    Xlib x;
    // The version test comes first, so an older SDL leaves here before X is touched: 2.26.5 has
    // patch 5 and gets false, 2.30.50 has patch 50 and goes on.
    if (linked.patch < 50 || !X11Of(sw, &display, &window) || !LoadXlib(&x)) {
        return false;
    }
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return true; // never made: no window manager has run here
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = nullptr;
    // One unit is enough to show that the property exists. Reading a missing property also returns
    // Success, but with a count of 0, hence the second test.
    const bool found =
        x.getProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                      &type, &format, &count, &after, &value) == Success &&
        count > 0;
    if (value) {
        x.free(value);
    }
    return !found;
}

void MarkFullScreen(SDL_Window* sw) {
    Display* display;
    Window window;
    Xlib x;
    if (!X11Of(sw, &display, &window) || !LoadXlib(&x)) {
        return;
    }
    const Atom state = x.internAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // For format 32 Xlib takes an array of longs, which an Atom matches, even where a long has 64
    // bits. Replacing drops any other state the property listed.
    x.changeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    x.sync(display, False); // the server's notice of it is queued for SDL
    SDL_PumpEvents();
}
