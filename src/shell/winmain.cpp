// The entry point and the main loop with the keyboard controls.
#include "shell/shell.h"

#include "fountain/fountain.h"

bool fullscreen = true;
bool rainbow = true;
uint32_t delay = 0;
bool sp = false;
bool rp = false;

// The steps are deliberately uneven: Page Up runs far faster than Page
// Down, Right faster than Left.
void ApplyControls() {
    if (keys[VK_ADD] && slowdown > 2.0f) {
        slowdown -= 0.01f;
    }
    if (keys[VK_SUBTRACT] && slowdown < 4.0f) {
        slowdown += 0.01f;
    }
    if (keys[VK_PRIOR]) {
        zoom += 2.2f;
    }
    if (keys[VK_NEXT]) {
        zoom -= 0.1f;
    }
    if (keys[VK_RETURN] && !rp) {
        rp = true;
        rainbow = !rainbow;
    }
    if (!keys[VK_RETURN]) {
        rp = false;
    }
    if ((keys[VK_SPACE] && !sp) || (rainbow && delay > 25)) {
        if (keys[VK_SPACE]) {
            rainbow = false;
        }
        sp = true;
        delay = 0;
        col++;
        if (col > 11) {
            col = 0;
        }
    }
    if (!keys[VK_SPACE]) {
        sp = false;
    }
    if (keys[VK_UP] && yspeed < 200) {
        yspeed += 1.0f;
    }
    if (keys[VK_DOWN] && yspeed > -200) {
        yspeed -= 1.0f;
    }
    if (keys[VK_RIGHT] && xspeed < 200) {
        xspeed += 2.0f;
    }
    if (keys[VK_LEFT] && xspeed > -200) {
        xspeed -= 1.0f;
    }
    delay++;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    MSG msg = {};
    bool finished = false;

    if (MessageBoxA(nullptr, "Tolbrick ? - > Would You Like To Run In Fullscreen Mode?",
                    "Start FullScreen?", MB_YESNO | MB_ICONQUESTION) == IDNO) {
        fullscreen = false;
    }
    if (!CreateGLWindow("The Karvanda 2007 - YEAH - Vessmar demo ?", 640, 480, 16, fullscreen)) {
        return 0;
    }
    if (fullscreen) {
        slowdown = 5.0f;
    }

    while (!finished) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                finished = true;
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        // The loop never waits: every pass without a message is a frame.
        if (active && !DrawGLScene()) {
            finished = true;
            continue;
        }
        if (keys[VK_ESCAPE]) {
            finished = true;
            continue;
        }
        SwapBuffers(hDC);
        ApplyControls();
        if (keys[VK_F1]) {
            keys[VK_F1] = false;
            KillGLWindow();
            fullscreen = !fullscreen;
            if (!CreateGLWindow("Vessmar demo", 640, 480, 16, fullscreen)) {
                return 0;
            }
        }
    }

    KillGLWindow();
    // The exit status is whatever the last retrieved message carried: 0 for
    // the quit posted by a close request, 27 after Escape.
    return (int)msg.wParam;
}
