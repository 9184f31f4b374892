// Puts the whole program back as it is when it starts, and the window
// system double with it.
#pragma once

#include "platform/double/double.h"
#include "shell/shell.h"
#include "support/fountain_state.h"

inline void ResetProgramState() {
    ResetFountainState();
    platform_double::Reset();
    hInstance = nullptr;
    hWnd = nullptr;
    hDC = nullptr;
    hRC = nullptr;
    active = true;
    fullscreen = true;
    rainbow = true;
    delay = 0;
    sp = false;
    rp = false;
}
