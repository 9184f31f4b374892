// The application shell: entry point and main loop, the window with its
// rendering context, and the window's message handler.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// Window-system handles, null whenever not held.
extern HINSTANCE hInstance;
extern HWND hWnd;
extern HDC hDC;
extern HGLRC hRC;

extern bool active;     // the window is not minimised
extern bool fullscreen; // the current or requested display mode
extern bool rainbow;    // the palette row advances by itself
extern uint32_t delay;  // idle passes since the palette row last advanced
extern bool sp;         // Space handled and not yet released
extern bool rp;         // Return handled and not yet released

extern PIXELFORMATDESCRIPTOR pfd;

// Puts every global of the program (the fountain's and the texture's too)
// back as it is when the program starts, so that tests can run the
// program again and again in one process.
void ResetProgram();

// Opens the window with a current, initialised rendering context, or tells
// the user why it could not and returns false.
int CreateGLWindow(const char* title, int width, int height, int depth, bool wantfullscreen);

// Restores the display and releases whatever CreateGLWindow acquired.
void KillGLWindow();

// The settings keys, applied once per idle pass after the frame is shown.
void ApplyControls();

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
