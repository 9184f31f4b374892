// The layer over SDL 2: its state, starting SDL's video, the cursor and
// shutting down. Windows are sdl_windows.cpp, pixel formats and GL
// contexts sdl_contexts.cpp, display modes sdl_modes.cpp, events
// sdl_events.cpp, message boxes sdl_boxes.cpp, signals sdl_signals.cpp,
// the Wayland waits sdl_wayland_waits.cpp, the Xlib and Wayland calls
// looked up at run time sdl_native.cpp.
//
// Real: window class table, full-screen display modes (an exact width x
// height the display offers, the closest colour depth), windows with a
// Win32-like frame, pixel formats and OpenGL contexts, the cursor counter,
// modal message boxes and a non-blocking message queue fed by SDL events.
// Messages the window system sends while a window is created or shown
// (size, activation) reach the window procedure at once, nested in the
// call, as on Win32. The screen saver stays off while SDL video runs.
//
// Left out: everything the program does not call. There are no child
// windows, menus, painting or system commands; DefWindowProcA only turns a
// close request into DestroyWindow. X11 fixes a window's visual when the
// window is created, so SetPixelFormat re-creates the (still hidden)
// native window when the chosen format differs from the one it was made
// with.
#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_signals.h"
#include "platform/sdl/sdl_x11_errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

SdlState sdl;

bool DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && strcmp(driver, name) == 0;
}

bool VideoReady() {
    if (sdl.videoState != 0) {
        return sdl.videoState > 0;
    }
    // Nothing to connect to: say so without letting SDL try each driver in
    // turn, which only adds their complaints to ours.
    const bool chosen = getenv("SDL_VIDEODRIVER") != nullptr;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
    if (!chosen && !hasX11 && !hasWayland) {
        fprintf(stderr, "%s: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n",
                kProgramName);
        sdl.videoState = -1;
        return false;
    }
    // With both, X11 (XWayland) first, then Wayland: SDL 2's own order.
    // SDL 3, and SDL 2 as sdl2-compat over it, would take Wayland first,
    // where boxes go to zenity and full screen changes no mode.
    if (!chosen) {
        const char* order = hasX11 && hasWayland ? "x11,wayland" : hasX11 ? "x11" : "wayland";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, order);
    }
    // One close request per click: the window's own close event is enough.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "%s: cannot open a display: %s\n", kProgramName, SDL_GetError());
        sdl.videoState = -1;
        return false;
    }
    // With no display SDL quietly falls back to drivers that show nothing;
    // running invisibly is not what anyone wants unless they asked for it.
    if (!chosen && (DriverIs("offscreen") || DriverIs("dummy"))) {
        fprintf(stderr, "%s: cannot open a display: no X11 or Wayland display is available\n",
                kProgramName);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdl.videoState = -1;
        return false;
    }
    if (DriverIs("x11")) {
        X11KeepErrors();
    }
    sdl.videoState = 1;
    return true;
}

void NativeShowCursor(bool visible) {
    if (sdl.videoState > 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void SdlPlatformQuit() {
    CoreReset();
    SDL_Quit();
    UnhandleFatalSignals();
    sdl = SdlState{};
}

int SdlCursorCount() {
    return core.cursorCount;
}
