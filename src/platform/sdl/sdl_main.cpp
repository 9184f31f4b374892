// The Linux entry point: the program itself starts at WinMain.
#define SDL_MAIN_HANDLED
#include "platform/sdl/sdl_platform.h"
#include "platform/win32.h"

#include <SDL.h>

int main() {
    SDL_SetMainReady();
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
    SdlPlatformQuit();
    return status;
}
