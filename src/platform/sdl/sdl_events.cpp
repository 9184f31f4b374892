// Events to messages: every SDL event the program cares about becomes a
// window message, queued for PeekMessageA, as the window system posts them.
#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_keymap.h"

namespace {

HWND WindowFromId(Uint32 id) {
    SDL_Window* sw = SDL_GetWindowFromID(id);
    for (HWND w : core.windows) {
        if (sw && Native(w) == sw) {
            return w;
        }
    }
    return nullptr;
}

bool Minimized(HWND w) {
    return (SDL_GetWindowFlags(Native(w)) & SDL_WINDOW_MINIMIZED) != 0;
}

// A key with no window came while SDL had not yet handed any window of
// ours the keyboard. A key let go until then (F1, its window destroyed by
// the rebuild it asked for) SDL reports only when it hands the keyboard
// over, after this key; SDL 2.26 on X11 does so some 200 ms after the X
// server, seconds on a slow machine, and Escape pressed meanwhile would
// not be the last key the program hears of. Its state has the release
// already: told first, in its place.
void TellReleasesMeanwhile(HWND w) {
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (UINT vk = 0; vk < 256; vk++) {
        const SDL_Scancode sc = sdl.scancodeOf[vk];
        if (core.keys.down[vk] && sc != SDL_SCANCODE_UNKNOWN && !state[sc]) {
            PostKeyReleasedMeanwhile(w, vk);
        }
    }
}

// Every SDL event the program cares about becomes a window message here.
void QueueMessagesFor(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL gives a new window the keyboard some 200 ms after the X
        // server does, and reports keys meanwhile with no window (or the
        // one just gone): they go to the window that has the focus, so
        // that a quick second F1 after a rebuild is not lost.
        HWND w = WindowFromId(e.key.windowID);
        if (!w) {
            w = GetFocus();
            if (w) {
                TellReleasesMeanwhile(w);
            }
        }
        const UINT vk = VirtualKeyFor(e.key.keysym.scancode, e.key.keysym.sym);
        if (!w || !vk) {
            return;
        }
        if (e.type == SDL_KEYDOWN) {
            sdl.scancodeOf[vk & 0xff] = e.key.keysym.scancode;
            sdl.lastPressed = e.key.keysym.scancode;
        }
        PostKey(w, e.type == SDL_KEYDOWN, vk, e.key.repeat != 0, e.key.keysym.scancode);
        return;
    }
    case SDL_WINDOWEVENT: {
        HWND w = WindowFromId(e.window.windowID);
        if (!w) {
            return; // the window is gone; its late events mean nothing now
        }
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            PostActivate(w, false, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            PostActivate(w, true, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            core.focus = w;
            PostActivate(w, true, Minimized(w));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostActivate(w, false, Minimized(w));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Post(w, WM_SIZE, SIZE_RESTORED, MakeLParam(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(w, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return;
    }
    case SDL_QUIT: // SIGINT or SIGTERM: ask the window to close
        RequestClose();
        return;
    default:
        return;
    }
}

} // namespace

void NativeKeyState(bool* shift, bool* numLock) {
    const SDL_Keymod mods = SDL_GetModState();
    *shift = (mods & KMOD_SHIFT) != 0;
    *numLock = (mods & KMOD_NUM) != 0;
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (sdl.videoState > 0) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            QueueMessagesFor(e);
        }
    }
    return NextMessage(msg, remove);
}
