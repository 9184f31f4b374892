// The layer's signals: a crash in full screen, and SIGTERM or Ctrl+C while
// a message box is up (sdl_signals.cpp says how each is handled).
#pragma once

#include <SDL.h>

// While a window exists: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT give
// the display its mode back (within two seconds), then end the process by
// the same signal through the handler it had before.
void HandleFatalSignals();
void UnhandleFatalSignals();

// SDL_ShowMessageBox, ended with status 0 by SIGTERM or SIGINT (the mode
// given back first, within two seconds); *signalled says whether one came.
int ShowBox(const SDL_MessageBoxData* box, int* id, bool* signalled);
