// The window, the display mode and the rendering context, and the window's
// message handler.
#include "shell/shell.h"

#include "fountain/fountain.h"
#include "scene/scene.h"

#include <cstdlib>
#include <cstring>

HINSTANCE hInstance = nullptr;
HWND hWnd = nullptr;
HDC hDC = nullptr;
HGLRC hRC = nullptr;

bool active = true;

// The colour depth is filled in by the first window that gets a device
// context and kept from then on.
static const PIXELFORMATDESCRIPTOR kPfdAtStart = {
    sizeof(PIXELFORMATDESCRIPTOR),
    1,
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA,
    0, // colour depth
    0,
    0,
    0,
    0,
    0,
    0, // colour bits and shifts
    0,
    0, // alpha
    0,
    0,
    0,
    0,
    0,  // accumulation
    16, // depth buffer
    0,  // stencil
    0,  // auxiliary buffers
    PFD_MAIN_PLANE,
    0,
    0,
    0,
    0,
};
PIXELFORMATDESCRIPTOR pfd = kPfdAtStart;

static const char* const kClassName = "OpenGL";

// Overwrites the handles without releasing them, so a window still open must go through
// KillGLWindow first.
void ResetProgram() {
    memset(particle, 0, sizeof particle);
    memset(keys, 0, sizeof keys);
    slowdown = 1.0f;
    zoom = -70.0f;
    xspeed = 0.0f;
    yspeed = 0.0f;
    col = 0;
    srand(1); // the sequence an unseeded rand() gives
    texture[0] = 0;
    hInstance = nullptr;
    hWnd = nullptr;
    hDC = nullptr;
    hRC = nullptr;
    active = true;
    pfd = kPfdAtStart;
    fullscreen = true;
    rainbow = true;
    delay = 0;
    sp = false;
    rp = false;
}

static void ShutdownError(const char* text) {
    MessageBoxA(nullptr, text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
}

// Releases in reverse order of acquisition: context, device context, window, class. Each handle is
// tested first, so a setup that stopped halfway can be undone here too, and a failed step is
// reported without stopping the later ones.
void KillGLWindow() {
    if (fullscreen) {
        // A null mode returns to the desktop's own settings. ShowCursor keeps a count, so this
        // TRUE balances the FALSE in CreateGLWindow.
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    if (hRC) {
        if (!wglMakeCurrent(nullptr, nullptr)) {
            ShutdownError("Release Of DC And RC Failed.");
        }
        if (!wglDeleteContext(hRC)) {
            ShutdownError("Release Rendering Context Failed.");
        }
        hRC = nullptr;
    }
    if (hDC) {
        // Needs hWnd still alive, hence before DestroyWindow.
        if (!ReleaseDC(hWnd, hDC)) {
            ShutdownError("Release Device Context Failed.");
        }
        hDC = nullptr;
    }
    if (hWnd) {
        if (!DestroyWindow(hWnd)) {
            ShutdownError("Could Not Release hWnd.");
        }
        hWnd = nullptr;
    }
    if (!UnregisterClassA(kClassName, hInstance)) {
        ShutdownError("Could Not Unregister Class.");
        hInstance = nullptr;
    }
}

// Undoes what was acquired so far, then says what failed.
static int SetupFailed(const char* text) {
    // First, so that the message appears on the restored desktop with the cursor back.
    KillGLWindow();
    MessageBoxA(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

int CreateGLWindow(const char* title, int width, int height, int depth, bool wantfullscreen) {
    RECT windowRect;
    windowRect.left = 0;
    windowRect.top = 0;
    windowRect.right = width;
    windowRect.bottom = height;
    // Set before any step that can fail, because KillGLWindow reads it to decide whether to
    // restore the display.
    fullscreen = wantfullscreen;

    hInstance = GetModuleHandleA(nullptr);
    WNDCLASSA wc;
    // CS_OWNDC gives the window one device context for its whole life, so the pixel format and the
    // rendering context stay tied to hDC.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 2;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No background brush: the system erases nothing, and OpenGL paints the whole client area.
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) {
        MessageBoxA(nullptr, "Failed To Register The Window Class.", "ERROR",
                    MB_OK | MB_ICONEXCLAMATION);
        // Returns directly rather than through SetupFailed: nothing has been acquired yet, and the
        // display mode is unchanged.
        return false;
    }

    if (fullscreen) {
        DEVMODEA screen;
        // Clears the fields not set below; dmFields then names the three that count.
        memset(&screen, 0, sizeof(screen));
        screen.dmSize = sizeof(screen);
        screen.dmPelsWidth = width;
        screen.dmPelsHeight = height;
        screen.dmBitsPerPel = depth;
        screen.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (ChangeDisplaySettingsA(&screen, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            if (MessageBoxA(nullptr,
                            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. "
                            "Use Windowed Mode Instead?",
                            "Jorv GL", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                // Selects the windowed styles below, and tells KillGLWindow that there is no
                // display mode or cursor to restore.
                fullscreen = false;
            } else {
                MessageBoxA(nullptr, "Program Will Now Close.", "ERROR", MB_OK | MB_ICONSTOP);
                return false;
            }
        }
    }

    DWORD exStyle, style;
    if (fullscreen) {
        exStyle = WS_EX_APPWINDOW;
        style = WS_POPUP;
        ShowCursor(FALSE);
    } else {
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_OVERLAPPEDWINDOW;
    }
    // Grows the rectangle so that the client area, not the outer window, measures width by height.
    // Left and top can turn negative, so the window's size is taken as a difference of edges. A
    // WS_POPUP window has no frame and keeps its size.
    AdjustWindowRectEx(&windowRect, style, FALSE, exStyle);

    // Messages can reach WndProc during this call, before hWnd is assigned; the handler therefore
    // works with its own window argument.
    hWnd =
        CreateWindowExA(exStyle, kClassName, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                        windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                        nullptr, nullptr, hInstance, nullptr);
    if (!hWnd) {
        return SetupFailed("Window Creation Error.");
    }

    // Zero means no depth chosen yet. If the first call asks for 16 and a later one for 32, the
    // descriptor stays at 16 until ResetProgram.
    if (pfd.cColorBits == 0) {
        pfd.cColorBits = (BYTE)depth;
    }
    hDC = GetDC(hWnd);
    if (!hDC) {
        return SetupFailed("Can't Create A GL Device Context.");
    }
    // Yields the index of the closest match, counted from 1, so 0 can mean failure. The format
    // must be set on the device context before wglCreateContext.
    const int pixelFormat = ChoosePixelFormat(hDC, &pfd);
    if (!pixelFormat) {
        return SetupFailed("Can't Find A Suitable PixelFormat.");
    }
    if (!SetPixelFormat(hDC, pixelFormat, &pfd)) {
        return SetupFailed("Can't Set The PixelFormat.");
    }
    hRC = wglCreateContext(hDC);
    if (!hRC) {
        return SetupFailed("Can't Create A GL Rendering Context.");
    }
    // The context must be current before ReSizeGLScene and InitGL, which issue OpenGL calls.
    if (!wglMakeCurrent(hDC, hRC)) {
        return SetupFailed("Can't Activate The GL Rendering Context.");
    }

    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    ReSizeGLScene(width, height);
    // Fails when the particle bitmap cannot be loaded; by now everything is held, so SetupFailed
    // unwinds it all.
    if (!InitGL()) {
        return SetupFailed("Initialization Failed.");
    }
    return true;
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The high word is non-zero while minimised; losing focus alone
        // keeps the fountain running.
        active = HIWORD(wParam) == 0;
        return 0;
    case WM_SYSCOMMAND:
        // Answering here keeps these two requests from DefWindowProcA, so neither the screen saver
        // nor monitor power saving starts while the program runs.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
            return 0;
        }
        break;
    case WM_CLOSE:
        // Only asks the message loop to end. The window stays until KillGLWindow, which must drop
        // the rendering context first.
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // Bounds the index into the key table; larger codes are ignored.
        if (wParam < 256) {
            keys[wParam] = true;
        }
        return 0;
    case WM_KEYUP:
        if (wParam < 256) {
            keys[wParam] = false;
        }
        return 0;
    case WM_SIZE:
        // The client size is packed as width low, height high: 640x480 arrives as 0x01E00280. A
        // minimised window can report 0 by 0, and ReSizeGLScene raises that height to 1 before
        // dividing.
        ReSizeGLScene(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
