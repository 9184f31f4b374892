// The window-system layer over SDL2: starting video, windows, pixel
// formats, GL contexts and display modes (the core's hooks). Events are
// sdl_events.cpp, message boxes sdl_boxes.cpp, signals sdl_signals.cpp,
// the Wayland waits sdl_wayland_waits.cpp.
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
#include "platform/sdl/sdl_wayland_frame.h"
#include "platform/sdl/sdl_wayland_waits.h"
#include "platform/sdl/sdl_x11_errors.h"
#include "platform/sdl/sdl_x11_fullscreen.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kProgram = "particle-fountain";
SdlState sdl;

namespace {

struct PixelFormat {
    bool doubleBuffer;
    int colorBits; // least total colour bits
    int depthBits;
};

// The formats the layer offers, numbered from 1 as ChoosePixelFormat does.
const PixelFormat kFormats[] = {
    {true, 16, 16}, {true, 16, 24},  {true, 16, 0},   {true, 24, 16},
    {true, 24, 24}, {true, 24, 0},   {false, 16, 16}, {false, 16, 24},
    {false, 16, 0}, {false, 24, 16}, {false, 24, 24}, {false, 24, 0},
};
const int kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);
// What a window is created with before its format is set: the usual
// double-buffered request, so a program asking for it needs no re-creation.
const int kDefaultFormat = 1;

} // namespace

struct HGLRC__ {
    SDL_GLContext context;
    bool paceAsked; // the swap interval, asked once the context is current
};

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
                kProgram);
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
        fprintf(stderr, "%s: cannot open a display: %s\n", kProgram, SDL_GetError());
        sdl.videoState = -1;
        return false;
    }
    // With no display SDL quietly falls back to drivers that show nothing;
    // running invisibly is not what anyone wants unless they asked for it.
    if (!chosen && (DriverIs("offscreen") || DriverIs("dummy"))) {
        fprintf(stderr, "%s: cannot open a display: no X11 or Wayland display is available\n",
                kProgram);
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

namespace {

void SetGlAttributes(const PixelFormat& f) {
    const int channel = f.colorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// A Wayland window goes once the key pressed last is let go (above); its
// title-bar frame is released by hand where SDL keeps it
// (sdl_wayland_frame.h), hidden first, so that SDL is done with the frame.
void DestroyNative(SDL_Window* sw) {
    if (DriverIs("wayland")) {
        AwaitKeyReleased(sw, sdl.lastPressed);
#ifdef FOUNTAIN_WAYLAND_FRAME_FIX
        SDL_HideWindow(sw);
        ReleaseDecorationFrame(sw);
#endif
    }
    SDL_DestroyWindow(sw);
}

// A full-screen window takes the mode in force when it is shown.
void EnterMode(SDL_Window* sw) {
    SDL_SetWindowDisplayMode(sw, &sdl.mode);
    SDL_SetWindowFullscreen(sw, SDL_WINDOW_FULLSCREEN);
}

} // namespace

// The hooks of the shared core.

bool NativeCreateWindow(HWND w, const char* title, DWORD style, int x, int y, int width,
                        int height) {
    if (!VideoReady()) {
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) {
        flags |= SDL_WINDOW_BORDERLESS;
    } else if (style & WS_THICKFRAME) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SetGlAttributes(kFormats[kDefaultFormat - 1]);
    SDL_Window* sw = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!sw) {
        NativeFailure("SDL_CreateWindow", SDL_GetError());
        return false;
    }
    // A pop-up window made while a display mode is in force is the
    // full-screen window. Under SDL 3 with no window manager, it is made
    // full screen once shown, after it says so itself.
    bool whenShown = false;
    if ((style & WS_POPUP) && sdl.modeInForce) {
        whenShown = NoWindowManagerUnderSdl3(sw);
        if (!whenShown) {
            EnterMode(sw);
        }
    }
    WindowRecord(w)->native = new NativeWindow{sw, kDefaultFormat, whenShown};
    // Under Wayland the GL library stays loaded from the first window to
    // the end. SDL loads it with the first GL window and unloads it with
    // the last, and SDL 2.32's Wayland driver then brings EGL up again for
    // the next one, which on a busy machine failed now and then on an F1
    // rebuild ("Could not initialize EGL"; sway 1.10, Debian 13). Only
    // there, and only once a window exists, so that the start question,
    // which SDL 2.26 draws in a forked copy of the program, is made as
    // before.
    if (!sdl.glKept && DriverIs("wayland")) {
        sdl.glKept = SDL_GL_LoadLibrary(nullptr) == 0;
    }
    return true;
}

void NativeDestroyWindow(HWND w) {
    DestroyNative(Native(w));
    delete WindowRecord(w)->native;
    WindowRecord(w)->native = nullptr;
}

bool NativeShowWindow(HWND w) {
    const bool wasVisible = (SDL_GetWindowFlags(Native(w)) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(Native(w));
    NativeWindow* native = WindowRecord(w)->native;
    if (native->fullScreenWhenShown) {
        native->fullScreenWhenShown = false;
        MarkFullScreen(native->window);
        EnterMode(native->window);
    }
    return wasVisible;
}

void NativeRaiseWindow(HWND w) {
    SDL_RaiseWindow(Native(w));
    AwaitActivation(Native(w));
}

void NativeFocusWindow(HWND w) {
    SDL_SetWindowInputFocus(Native(w));
}

void NativeShowCursor(bool visible) {
    if (sdl.videoState > 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

int NativeChoosePixelFormat(const PIXELFORMATDESCRIPTOR& pfd) {
    const bool doubleBuffer = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
    const int color = pfd.cColorBits > 16 ? 24 : 16;
    // The smallest depth buffer that holds what was asked for.
    int best = 0;
    for (int i = 0; i < kFormatCount; i++) {
        const PixelFormat& f = kFormats[i];
        if (f.doubleBuffer != doubleBuffer || f.colorBits != color ||
            f.depthBits < pfd.cDepthBits || (pfd.cDepthBits == 0 && f.depthBits != 0)) {
            continue;
        }
        if (!best || f.depthBits < kFormats[best - 1].depthBits) {
            best = i + 1;
        }
    }
    return best;
}

int NativePixelFormatCount() {
    return kFormatCount;
}

bool NativeSetPixelFormat(HWND w, int format) {
    assert(WindowRecord(w)->pixelFormat == 0 && format >= 1 && format <= kFormatCount);
    if (format == WindowRecord(w)->native->createdFormat) {
        return true;
    }
    // The visual is fixed at creation: make the hidden window again.
    SDL_Window* old = Native(w);
    int x, y, width, height;
    SDL_GetWindowPosition(old, &x, &y);
    SDL_GetWindowSize(old, &width, &height);
    const Uint32 keep = SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN;
    const Uint32 flags = (SDL_GetWindowFlags(old) & keep) | SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    SetGlAttributes(kFormats[format - 1]);
    SDL_Window* sw = SDL_CreateWindow(SDL_GetWindowTitle(old), x, y, width, height,
                                      flags & ~SDL_WINDOW_FULLSCREEN);
    if (!sw) {
        NativeFailure("SDL_CreateWindow (for the pixel format)", SDL_GetError());
        return false;
    }
    if (flags & SDL_WINDOW_FULLSCREEN) {
        EnterMode(sw);
    }
    DestroyNative(old);
    *WindowRecord(w)->native =
        NativeWindow{sw, format, WindowRecord(w)->native->fullScreenWhenShown};
    return true;
}

HGLRC NativeCreateContext(HWND w) {
    assert(WindowRecord(w)->pixelFormat != 0); // a format first, as WGL asks
    // SDL makes a new context current; wglCreateContext does not.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(Native(w));
    if (!context) {
        NativeFailure("SDL_GL_CreateContext", SDL_GetError());
    }
    SDL_GL_MakeCurrent(previous ? previousWindow : nullptr, previous);
    return context ? new HGLRC__{context, false} : nullptr;
}

bool NativeMakeCurrent(HWND w, HGLRC rc) {
    assert(!w == !rc && (!w || WindowRecord(w)->pixelFormat != 0));
    if (SDL_GL_MakeCurrent(w ? Native(w) : nullptr, rc ? rc->context : nullptr) != 0) {
        NativeFailure("SDL_GL_MakeCurrent", SDL_GetError());
        return false;
    }
    // The swap paces the fountain, which has no clock: at the display's
    // pace where the driver agrees (under SDL's Wayland driver, SDL waits
    // for the compositor's frame callbacks). Where it refuses (Mesa's
    // software renderer on Xvfb, vblank_mode=0), the swap returns at
    // once, as before.
    if (rc && !rc->paceAsked) {
        rc->paceAsked = true;
        SDL_GL_SetSwapInterval(1);
    }
    return true;
}

void NativeDeleteContext(HGLRC rc) {
    if (SDL_GL_GetCurrentContext() == rc->context) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    SDL_GL_DeleteContext(rc->context);
    delete rc;
}

void NativeSwapBuffers(HWND w) {
    SDL_GL_SwapWindow(Native(w));
}

// The calls that are the layer's own.

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode) {
        sdl.modeInForce = false;
        for (HWND w : core.windows) {
            if (SDL_GetWindowFlags(Native(w)) & SDL_WINDOW_FULLSCREEN) {
                SDL_SetWindowFullscreen(Native(w), 0);
            }
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!VideoReady()) {
        return DISP_CHANGE_FAILED;
    }
    // SDL's "closest mode" may hand back a larger one; only an exact size
    // counts as offered. Among those, the colour depth nearest the request.
    const int wanted = (int)mode->dmBitsPerPel;
    const int count = SDL_GetNumDisplayModes(0);
    bool found = false;
    SDL_DisplayMode best = {};
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w != (int)mode->dmPelsWidth ||
            m.h != (int)mode->dmPelsHeight) {
            continue;
        }
        const int bpp = (int)SDL_BITSPERPIXEL(m.format);
        if (!found || abs(bpp - wanted) < abs((int)SDL_BITSPERPIXEL(best.format) - wanted)) {
            best = m;
            found = true;
        }
    }
    if (!found) {
        return DISP_CHANGE_BADMODE;
    }
    sdl.mode = best;
    sdl.modeInForce = true;
    HandleFatalSignals();
    return DISP_CHANGE_SUCCESSFUL;
}

void SdlPlatformQuit() {
    CoreReset();
    SDL_Quit();
    UnhandleFatalSignals();
    sdl = SdlState{};
}

bool SdlModeInForce(int* width, int* height, int* bitsPerPixel) {
    if (!sdl.modeInForce) {
        return false;
    }
    *width = sdl.mode.w;
    *height = sdl.mode.h;
    *bitsPerPixel = (int)SDL_BITSPERPIXEL(sdl.mode.format);
    return true;
}

int SdlCursorCount() {
    return core.cursorCount;
}
