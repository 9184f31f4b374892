// On Windows the window-system calls are the system's own, so the three
// that end a run of drawing are defined here first: each draws what was
// gathered (core_gl.h), then calls the system's function; SwapBuffers also
// lets through the key releases that waited for a frame (windows_keys.h).
// The program binds to functions by name (DECLSPEC_IMPORT is empty), so
// these definitions are the ones it links.
#include "platform/gl.h"
#include "platform/windows/windows_keys.h"
#include "platform/windows/windows_system.h"

namespace {

// The context the swap interval was last asked for.
HGLRC paced = nullptr;

} // namespace

BOOL WINAPI SwapBuffers(HDC dc) {
    typedef BOOL(WINAPI * Swap)(HDC);
    static Swap swap = (Swap)System("gdi32.dll", "SwapBuffers");
    GatherFlush();
    // Before the frame is shown, as the core does elsewhere.
    WindowsKeysFramed(dc);
    return swap ? swap(dc) : FALSE;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC rc) {
    typedef BOOL(WINAPI * MakeCurrent)(HDC, HGLRC);
    static MakeCurrent makeCurrent = (MakeCurrent)System("opengl32.dll", "wglMakeCurrent");
    GatherLeaveContext();
    if (!makeCurrent || !makeCurrent(dc, rc)) {
        return FALSE;
    }
    GatherContextChanged();
    // The swap paces the fountain, which has no clock: at the display's
    // pace, once for each context, where the driver offers the extension.
    // Refused or absent, the swap returns as it always has.
    if (rc && rc != paced) {
        paced = rc;
        typedef BOOL(WINAPI * SwapInterval)(int);
        const SwapInterval swapInterval =
            (SwapInterval)(SystemFunction)wglGetProcAddress("wglSwapIntervalEXT");
        if (swapInterval) {
            swapInterval(1);
        }
    }
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC rc) {
    typedef BOOL(WINAPI * DeleteContext)(HGLRC);
    static DeleteContext deleteContext = (DeleteContext)System("opengl32.dll", "wglDeleteContext");
    GatherLeaveContext();
    GatherContextDeleted(rc);
    if (rc == paced) {
        paced = nullptr; // a new context may get its handle
    }
    return deleteContext ? deleteContext(rc) : FALSE;
}
