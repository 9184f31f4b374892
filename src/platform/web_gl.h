// Immediate mode in the browser. WebGL draws only from arrays, and the GL
// emulation turns every glBegin/glEnd into a draw call of its own, which
// 12000 strips a frame cannot afford. So the strips are gathered here as
// triangles and drawn as one array when anything else touches GL state:
// each of the other GL calls the program makes is wrapped below to flush
// first, and so is the buffer swap. What is drawn, and in what order, is
// unchanged. A test (tests/gl_names.sh) checks that every GL name the
// program calls is wrapped here or listed on the next line as needing no
// flush.
// Safe unwrapped:
//
// Internal format 2 (luminance and alpha from RGB data) has no WebGL
// equivalent: the upload becomes luminance-alpha data, luminance from red,
// alpha opaque, which is what the desktop GL stores for it.
#pragma once

#include <cstddef>

// One vertex of the gathered triangles.
struct WebGLVertex {
    GLfloat x, y, z;
    GLfloat s, t;
    GLfloat r, g, b, a;
};

// Draws triangles from an array of vertices, texture coordinates and
// colours in one call.
void WebGLDrawTriangles(const WebGLVertex* vertices, size_t count);

#ifndef WEB_GL_REAL

void WebGLFlush();
// Flushes, and tells whether a context is current. Without one, GL calls
// do nothing, as on the desktop (the window procedure sizes the viewport
// before the window has a context); WebGL would throw instead.
bool WebGLReady();
// Seconds spent so far in the draws of gathered triangles (the GL
// emulation and the browser's WebGL), for the benchmark.
double WebGLDrawSeconds();
void WebGLColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void WebGLBegin(GLenum mode);
void WebGLTexCoord2d(GLdouble s, GLdouble t);
void WebGLVertex3f(GLfloat x, GLfloat y, GLfloat z);
void WebGLEnd();
void WebGLTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);

#define glColor4f WebGLColor4f
#define glBegin WebGLBegin
#define glTexCoord2d WebGLTexCoord2d
#define glVertex3f WebGLVertex3f
#define glEnd WebGLEnd
#define glTexImage2D WebGLTexImage2D
// WebGL shades smoothly and always corrects perspective; it has neither
// call, and the emulation complains of both.
#define glShadeModel(mode) WebGLReady()
#define glHint(target, mode) WebGLReady()

// The state the gathered strips were made under must still hold when they
// are drawn: flush before any other call.
#define glClear(...) (WebGLReady() ? glClear(__VA_ARGS__) : (void)0)
#define glLoadIdentity() (WebGLReady() ? glLoadIdentity() : (void)0)
#define glMatrixMode(...) (WebGLReady() ? glMatrixMode(__VA_ARGS__) : (void)0)
#define glViewport(...) (WebGLReady() ? glViewport(__VA_ARGS__) : (void)0)
#define glClearColor(...) (WebGLReady() ? glClearColor(__VA_ARGS__) : (void)0)
#define glClearDepth(...) (WebGLReady() ? glClearDepth(__VA_ARGS__) : (void)0)
#define glEnable(...) (WebGLReady() ? glEnable(__VA_ARGS__) : (void)0)
#define glDisable(...) (WebGLReady() ? glDisable(__VA_ARGS__) : (void)0)
#define glBlendFunc(...) (WebGLReady() ? glBlendFunc(__VA_ARGS__) : (void)0)
#define glBindTexture(...) (WebGLReady() ? glBindTexture(__VA_ARGS__) : (void)0)
#define glGenTextures(...) (WebGLReady() ? glGenTextures(__VA_ARGS__) : (void)0)
#define glTexParameteri(...) (WebGLReady() ? glTexParameteri(__VA_ARGS__) : (void)0)
#define glPixelStorei(...) (WebGLReady() ? glPixelStorei(__VA_ARGS__) : (void)0)
#define gluPerspective(...) (WebGLReady() ? gluPerspective(__VA_ARGS__) : (void)0)

#endif
