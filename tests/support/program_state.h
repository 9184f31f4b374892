// Puts the whole program back as it is when it starts.
#pragma once

#include "shell/shell.h"
#include "support/fountain_state.h"

inline void ResetShellState() {
    ResetFountainState();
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
