// What the SDL implementation of the window-system layer offers beyond the
// Win32 functions: its shutdown, and its own record of the display state.
#pragma once

// Destroys what is left and hands the display back; main() calls it after
// WinMain returns.
void SdlPlatformQuit();

// The full-screen mode the layer holds in force (true), or none (false).
bool SdlModeInForce(int* width, int* height, int* bitsPerPixel);

// Win32's cursor display counter: the cursor is hidden while it is below 0.
int SdlCursorCount();
