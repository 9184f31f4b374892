// What the SDL layer's files share: its state beyond the core's record,
// the SDL window behind each window, and starting SDL's video.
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

extern const char* const kProgram;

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
