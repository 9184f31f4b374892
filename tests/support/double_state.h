// The program as it starts, over a fresh window-system double.
#pragma once

#include "platform/double/double.h"
#include "support/program_state.h"

inline void ResetProgramState() {
    ResetShellState();
    platform_double::Reset();
}
