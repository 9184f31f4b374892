/*
 * Blocks the caller until the compositor has answered, or until a held key is up or its time has
 * run out.
 */
#include "platform/sdl/sdl_wayland_waits.h"

#include "platform/sdl/sdl_native.h"

#include <SDL_syswm.h>

void AwaitActivation(SDL_Window* sw) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sw, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        return;
    }
    if (const auto roundtrip = LookUpNativeCalls().wl_display_roundtrip) {
        roundtrip(info.info.wl.display);
    }
}

void AwaitKeyReleased(SDL_Window* sw, SDL_Scancode lastPressed) {
    if (lastPressed == SDL_SCANCODE_UNKNOWN || SDL_GetKeyboardFocus() != sw) {
        return;
    }
    const Uint32 start = SDL_GetTicks();
    // SDL_PumpEvents refreshes the key array; without it a held key would cost the full 3000 ms.
    // The unsigned difference survives a tick wrap.
    while (SDL_GetKeyboardState(nullptr)[lastPressed] && SDL_GetTicks() - start < 3000) {
        SDL_Delay(5);
        SDL_PumpEvents();
    }
}
