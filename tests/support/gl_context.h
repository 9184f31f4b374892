// A real OpenGL context with no display: SDL's offscreen driver on Mesa's
// software renderer. Its surface is single-buffered, so read pixels before
// any swap.
#pragma once

// Creates the context (once per process) and makes it current with a
// viewport-sized surface of width x height. False, with the reason on
// stderr, when no context can be had.
bool MakeOffscreenContext(int width = 640, int height = 480);

// Leaves no context current, as before any window exists.
void ReleaseOffscreenContext();
