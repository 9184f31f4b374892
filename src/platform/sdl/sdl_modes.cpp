// The display modes: ChangeDisplaySettingsA, the layer's own call, holds
// a mode that full-screen windows take when they are made or shown, and
// gives it back.
#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_signals.h"

#include <cstdlib>

void EnterMode(SDL_Window* sw) {
    SDL_SetWindowDisplayMode(sw, &sdl.mode);
    SDL_SetWindowFullscreen(sw, SDL_WINDOW_FULLSCREEN);
}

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

bool SdlModeInForce(int* width, int* height, int* bitsPerPixel) {
    if (!sdl.modeInForce) {
        return false;
    }
    *width = sdl.mode.w;
    *height = sdl.mode.h;
    *bitsPerPixel = (int)SDL_BITSPERPIXEL(sdl.mode.format);
    return true;
}
