// What the browser layer offers beyond the Win32 functions.
#pragma once

// Hands the page the program's keys (core_keys.h), for its on-screen pad;
// main() calls it before the program starts.
void WebListProgramKeys();

// A context: the page's context number, by which the GL layer
// (web_gl.cpp) keeps the context's matrices, state and WebGL objects.
struct HGLRC__ {
    int handle;
};
