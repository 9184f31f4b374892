// The layer's windows: made hidden with the frame their style asks for,
// shown, raised, focused and destroyed; made again for another pixel
// format, whose visual X11 fixes when a window is made.
#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_wayland_frame.h"
#include "platform/sdl/sdl_wayland_waits.h"
#include "platform/sdl/sdl_x11_fullscreen.h"

namespace {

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

} // namespace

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
    SetGlAttributes(kDefaultPixelFormat);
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
    WindowRecord(w)->native = new NativeWindow{sw, kDefaultPixelFormat, whenShown};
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

bool NativeSetPixelFormat(HWND w, int format) {
    assert(WindowRecord(w)->pixelFormat == 0 && format >= 1 && format <= NativePixelFormatCount());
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
    SetGlAttributes(format);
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
