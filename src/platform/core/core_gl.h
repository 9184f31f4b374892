// Immediate mode, gathered. Every glBegin/glEnd pair is a draw of its own
// in the driver (and in the browser a WebGL draw call of its own), and
// 12000 strips a frame spend more time being handed over than drawn. So
// the strips are gathered here, their vertices into one array and their
// triangles as indices into it, and drawn in one call at the
// next call that reads or changes GL state, reads pixels, switches the
// render mode, finishes, makes another context current or swaps buffers:
// each such call below draws what was gathered first (the core does it for
// the window-system calls). What is drawn, and in what order, is
// unchanged: a strip of n vertices is its n - 2 triangles in the order and
// winding GL gives them. Other primitives go to GL as they are. What a
// gathered draw sets (the layer's client arrays and buffer bindings, and
// the current colour and texture coordinate, which drawing from arrays
// leaves undefined) stays from one draw to the next, so that a frame does
// not set it again; before any call that could see it (SeesDrawState in
// core_gl.cpp) it is put back: the arrays disabled, no buffer bound (their
// pointers left at offsets into the gathering's buffer objects, or into
// its own array), and the current colour and texture coordinate what the
// program last gave.
//
// The GL names are macros for the functions below (glClear is
// WrappedClear), so arguments are checked and an address taken is the
// wrapper's. They are listed once, in gl_calls.def. A test
// (tests/harness/gl-names) checks that every GL name used where this
// header is included is one of them.
//
// What is gathered is drawn by the GL of the layer below (gl_layer.h): the
// desktop's (desktop/desktop_gl.cpp) or, in the browser, the browser
// layer's on WebGL (web/web_gl.cpp); what it draws is the same.
//
// Building with FOUNTAIN_IMMEDIATE leaves the calls to GL as they are.
#pragma once

#include <cstddef>

// One vertex of the gathered triangles.
struct GatherVertex {
    GLfloat x, y, z;
    GLfloat s, t;
    GLfloat r, g, b, a;
};

// Draws what has been gathered. SwapBuffers calls it first, on every
// layer (the core's, and on Windows the one over the system's).
void GatherFlush();
// The same, and what the draws left set put back (see above), for the
// window-system calls after which the current context is another or none:
// wglMakeCurrent and wglDeleteContext (of any context) call it first on
// every layer, so that what was gathered is drawn into the context it was
// drawn for, and that context is left as the program would find it.
void GatherLeaveContext();
//
// Made after a wglMakeCurrent that made a context current: what the
// gathering keeps of a context (buffer objects, and whether the context
// has them) is asked of this one again.
void GatherContextChanged();
// Made by wglDeleteContext before the context goes: what the layer keeps
// for it goes with it.
void GatherContextDeleted(HGLRC rc);
// Draws what has been gathered ahead of another GL call (and, for a call
// that `seesDrawState`, puts back what the draws left set), and tells
// whether that call may be made: without a current context they do nothing
// on the desktop, and may always be; WebGL would throw.
bool GatherFlushBeforeCall(bool seesDrawState);
// Whether the last gathered draw came from buffer objects (the context has
// them) rather than client arrays; for the tests and the benchmark.
bool GatherDrewFromBuffers();
// How many buffer objects have been made for the gathering so far; for the
// tests.
size_t GatherBufferNamesMade();
// Seconds spent so far in the draws of gathered triangles, for the
// benchmarks.
double GatherDrawSeconds();
// Off, every call goes straight to GL: the immediate-mode path, for the
// benchmark's comparison in one run. On by default.
void GatherEnable(bool on);
// Hands each batch to the rasteriser once it holds `vertices` (0: never
// before it is full) instead of when the layer says, for the tests and the
// benchmark; a negative count gives the choice back to the layer.
void GatherHandOverAt(long vertices);

// The functions the program's GL names reach, one for each call of
// gl_calls.def: GatherNAME for immediate mode, WrappedNAME for the rest.
#define GL_CALL(kind, result, prefix, name, params, args) GL_DECLARE_##kind(result, name, params)
#define GL_DECLARE_GATHER(result, name, params) result Gather##name params;
#define GL_DECLARE_CALL(result, name, params) result Wrapped##name params;
#define GL_DECLARE_ANSWER GL_DECLARE_CALL
#define GL_DECLARE_WEB GL_DECLARE_CALL
#define GL_DECLARE_DESKTOP GL_DECLARE_CALL
#include "platform/core/gl_calls.def"
#undef GL_CALL
#undef GL_DECLARE_GATHER
#undef GL_DECLARE_CALL
#undef GL_DECLARE_ANSWER
#undef GL_DECLARE_WEB
#undef GL_DECLARE_DESKTOP

// glClear is WrappedClear, and so on: made by the build from gl_calls.def.
#if !defined(GATHER_GL_REAL) && !defined(FOUNTAIN_IMMEDIATE)
#include "platform/core/gl_redirects.h"
#endif
