// The real program (WinMain over the SDL layer) that crashes in full
// screen: its start question answered Yes (--wrap=MessageBoxA), and at the
// 60th frame, right after the buffer swap (--wrap=SwapBuffers), SIGSEGV or
// an abort from the program's own code, as a bug would make one. With
// -HANG, giving the mode back then hangs for good
// (--wrap=ChangeDisplaySettingsA), as it would after a crash inside the
// window system while it held its lock.
//   crash_driver SEGV|ABRT|SEGV-HANG|ABRT-HANG
#include "platform/win32.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* g_crash = "";
bool g_hang = false;
volatile bool g_crashing = false;
int g_frames = 0;

} // namespace

extern "C" BOOL WINAPI __real_SwapBuffers(HDC dc);
extern "C" BOOL WINAPI __wrap_SwapBuffers(HDC dc) {
    const BOOL shown = __real_SwapBuffers(dc);
    if (++g_frames == 60) {
        // Only a crash in full screen shows anything: the display must be
        // in the program's mode by now.
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w != 640 || mode.h != 480) {
            fprintf(stderr, "crash_driver: not full screen at 640 x 480\n");
            exit(3);
        }
        // A segmentation fault as the kernel delivers one; a store through
        // a null pointer would not reach it under UBSan, which stops first.
        g_crashing = true;
        if (strcmp(g_crash, "SEGV") == 0) {
            raise(SIGSEGV);
        }
        abort();
    }
    return shown;
}

extern "C" int WINAPI __real_MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
extern "C" int WINAPI __wrap_MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return (type & 0xF) == MB_YESNO ? IDYES : __real_MessageBoxA(owner, text, caption, type);
}

extern "C" LONG WINAPI __real_ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
extern "C" LONG WINAPI __wrap_ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    while (g_hang && g_crashing && !mode) {
        pause();
    }
    return __real_ChangeDisplaySettingsA(mode, flags);
}

int main(int argc, char** argv) {
    static char crash[16];
    if (argc != 2 || strlen(argv[1]) >= sizeof crash) {
        return 2;
    }
    strcpy(crash, argv[1]);
    if (char* hang = strstr(crash, "-HANG")) {
        *hang = 0;
        g_hang = true;
    }
    if (strcmp(crash, "SEGV") != 0 && strcmp(crash, "ABRT") != 0) {
        return 2;
    }
    g_crash = crash;
    SDL_SetMainReady();
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
}
