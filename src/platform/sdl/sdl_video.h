// What the SDL layer's files share (their hooks are the core's, core.h):
// its state beyond the core's record, the SDL window behind each window,
// starting SDL's video, and what the windows, pixel formats and modes
// files ask of each other.
#pragma once

#define SDL_MAIN_HANDLED
#include "platform/core/core.h"

#include <SDL.h>

#include <cassert>

struct NativeWindow {
    SDL_Window* window;
    int createdFormat;        // the format the native window was made with
    bool fullScreenWhenShown; // asked for at NativeShowWindow (sdl_x11_fullscreen.h)
};

// What the layer holds beyond the core's record.
struct SdlState {
    int videoState = 0; // 0 not tried, 1 running, -1 unavailable
    SDL_DisplayMode mode = {};
    bool modeInForce = false; // a full-screen mode asked for and not yet given back
    bool glKept = false;      // the GL library held loaded (NativeCreateWindow)
    // The scan code each virtual key last came with, to read SDL's state of it.
    SDL_Scancode scancodeOf[256] = {};
    // The key pressed last: the one SDL's Wayland driver would repeat.
    SDL_Scancode lastPressed = SDL_SCANCODE_UNKNOWN;
};
extern SdlState sdl;

// Every hook on a window comes between its NativeCreateWindow and its
// NativeDestroyWindow (asserted where the asserts are on).
inline SDL_Window* Native(HWND w) {
    assert(w && WindowRecord(w)->native);
    return WindowRecord(w)->native->window;
}

// Whether SDL runs the video driver of this name ("x11", "wayland").
bool DriverIs(const char* name);

// SDL's video, started at the first call that needs it: false (said on
// stderr) when there is no display to open.
bool VideoReady();

// What a window is made with before its format is set (sdl_contexts.cpp):
// the usual double-buffered request, so that a program asking for it needs
// no window made again.
const int kDefaultPixelFormat = 1;
// SDL's GL attributes for pixel format `format` (1 on), asked for by the
// next window made.
void SetGlAttributes(int format);
// A full-screen window takes the mode in force (sdl_modes.cpp).
void EnterMode(SDL_Window* sw);
