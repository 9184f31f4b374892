// Immediate mode, gathered. Every glBegin/glEnd pair is a draw of its own
// in the driver (and in the browser's GL emulation a WebGL draw call), and
// 12000 strips a frame spend more time being handed over than drawn. So
// the strips are gathered here, their vertices into one array and their
// triangles as indices into it, and drawn in one call at the
// next call that reads or changes GL state, reads pixels, switches the
// render mode, finishes, makes another context current or swaps buffers:
// each such call below draws what was gathered first (the layers do it for
// the window-system calls). What is drawn, and in what order, is
// unchanged: a strip of n vertices is its n - 2 triangles in the order and
// winding GL gives them. Other primitives go to GL as they are.
//
// A test (tests/gl_names.sh) checks that every GL name the program calls
// is wrapped here or listed on the next line as needing no flush.
// Safe unwrapped:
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

// Draws `count` / 3 triangles, their corners given by 16-bit indices into
// an array of vertices, texture coordinates and colours, in one call.
void GatherDrawTriangles(const GatherVertex* vertices, const GLushort* indices, size_t count);

// Draws what has been gathered.
void GatherFlush();
// Flushes, and tells whether GL calls may be made: in the browser, whether
// a context is current (without one, GL calls do nothing, as on the
// desktop; WebGL would throw instead).
bool GatherReady();
// Seconds spent so far in the draws of gathered triangles, for the
// benchmarks.
double GatherDrawSeconds();
// Off, every call goes straight to GL: the immediate-mode path, for the
// benchmark's comparison in one run. On by default.
void GatherEnable(bool on);

void GatherColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void GatherBegin(GLenum mode);
void GatherTexCoord2d(GLdouble s, GLdouble t);
void GatherVertex3f(GLfloat x, GLfloat y, GLfloat z);
void GatherEnd();

#if !defined(GATHER_GL_REAL) && !defined(FOUNTAIN_IMMEDIATE)

#define glColor4f GatherColor4f
#define glBegin GatherBegin
#define glTexCoord2d GatherTexCoord2d
#define glVertex3f GatherVertex3f
#define glEnd GatherEnd

#define GATHER_THEN(call) (GatherReady() ? call : (void)0)
#define glClear(...) GATHER_THEN(glClear(__VA_ARGS__))
#define glLoadIdentity() GATHER_THEN(glLoadIdentity())
#define glMatrixMode(...) GATHER_THEN(glMatrixMode(__VA_ARGS__))
#define glTranslatef(...) GATHER_THEN(glTranslatef(__VA_ARGS__))
#define glFrustum(...) GATHER_THEN(glFrustum(__VA_ARGS__))
#define gluPerspective(...) GATHER_THEN(gluPerspective(__VA_ARGS__))
#define glViewport(...) GATHER_THEN(glViewport(__VA_ARGS__))
#define glClearColor(...) GATHER_THEN(glClearColor(__VA_ARGS__))
#define glClearDepth(...) GATHER_THEN(glClearDepth(__VA_ARGS__))
#define glEnable(...) GATHER_THEN(glEnable(__VA_ARGS__))
#define glDisable(...) GATHER_THEN(glDisable(__VA_ARGS__))
#define glBlendFunc(...) GATHER_THEN(glBlendFunc(__VA_ARGS__))
#define glBindTexture(...) GATHER_THEN(glBindTexture(__VA_ARGS__))
#define glGenTextures(...) GATHER_THEN(glGenTextures(__VA_ARGS__))
#define glTexParameteri(...) GATHER_THEN(glTexParameteri(__VA_ARGS__))
#define glPixelStorei(...) GATHER_THEN(glPixelStorei(__VA_ARGS__))
#define glEnableClientState(...) GATHER_THEN(glEnableClientState(__VA_ARGS__))
#define glDisableClientState(...) GATHER_THEN(glDisableClientState(__VA_ARGS__))
#define glVertexPointer(...) GATHER_THEN(glVertexPointer(__VA_ARGS__))
#define glTexCoordPointer(...) GATHER_THEN(glTexCoordPointer(__VA_ARGS__))
#define glColorPointer(...) GATHER_THEN(glColorPointer(__VA_ARGS__))
#define glDrawArrays(...) GATHER_THEN(glDrawArrays(__VA_ARGS__))
#define glDrawElements(...) GATHER_THEN(glDrawElements(__VA_ARGS__))
#define glFeedbackBuffer(...) GATHER_THEN(glFeedbackBuffer(__VA_ARGS__))
#define glFinish() GATHER_THEN(glFinish())
#define glFlush() GATHER_THEN(glFlush())
#define glReadPixels(...) GATHER_THEN(glReadPixels(__VA_ARGS__))
#define glGetIntegerv(...) GATHER_THEN(glGetIntegerv(__VA_ARGS__))
#define glGetFloatv(...) GATHER_THEN(glGetFloatv(__VA_ARGS__))
#define glGetTexEnviv(...) GATHER_THEN(glGetTexEnviv(__VA_ARGS__))
#define glGetTexImage(...) GATHER_THEN(glGetTexImage(__VA_ARGS__))
#define glGetTexLevelParameteriv(...) GATHER_THEN(glGetTexLevelParameteriv(__VA_ARGS__))
#define glGetTexParameteriv(...) GATHER_THEN(glGetTexParameteriv(__VA_ARGS__))
// Those that answer: flushed first all the same.
#define glRenderMode(...) (GatherFlush(), glRenderMode(__VA_ARGS__))
#define glIsEnabled(...) (GatherFlush(), glIsEnabled(__VA_ARGS__))
#define glIsTexture(...) (GatherFlush(), glIsTexture(__VA_ARGS__))
#define glGetString(...) (GatherFlush(), glGetString(__VA_ARGS__))

#ifdef __EMSCRIPTEN__
// The browser's own forms of three calls (web_gl.h).
#include "platform/web_gl.h"
#define glTexImage2D WebTexImage2D
// WebGL shades smoothly and always corrects perspective; it has neither
// call, and the emulation complains of both.
#define glShadeModel(mode) ((void)GatherReady())
#define glHint(target, mode) ((void)GatherReady())
#else
#define glTexImage2D(...) GATHER_THEN(glTexImage2D(__VA_ARGS__))
#define glShadeModel(...) GATHER_THEN(glShadeModel(__VA_ARGS__))
#define glHint(...) GATHER_THEN(glHint(__VA_ARGS__))
#endif

#endif
