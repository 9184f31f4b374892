// What the browser layer offers beyond the Win32 functions.
#pragma once

// Hands the page the program's keys (core_keys.h), for its on-screen pad;
// main() calls it before the program starts.
void WebListProgramKeys();

// Forgets what the GL layer (web_gl.cpp) keeps for a context being
// deleted: its matrices, its state and its WebGL objects' names.
void WebGLContextDeleted(int handle);
