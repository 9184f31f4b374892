// Immediate mode, gathered. Every glBegin/glEnd pair is a draw of its own
// in the driver (and in the browser's GL emulation a WebGL draw call), and
// 12000 strips a frame spend more time being handed over than drawn. So
// the strips are gathered here, their vertices into one array and their
// triangles as indices into it, and drawn in one call at the
// next call that reads or changes GL state, reads pixels, switches the
// render mode, finishes, makes another context current or swaps buffers:
// each such call below draws what was gathered first (the core does it for
// the window-system calls). What is drawn, and in what order, is
// unchanged: a strip of n vertices is its n - 2 triangles in the order and
// winding GL gives them. Other primitives go to GL as they are. A gathered
// draw leaves GL's vertex, texture-coordinate and colour array pointers
// pointing into the gathering's own array (the arrays disabled again); the
// current colour and texture coordinate are what the program last gave.
//
// The GL names are macros for the functions below (glClear is
// WrappedClear), so arguments are checked and an address taken is the
// wrapper's. A test (tests/harness/gl-names) checks that every GL name used
// where this header is included is one of them.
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
// Draws what has been gathered ahead of another GL call, and tells whether
// that call may be made: in the browser, only with a current context
// (without one GL calls do nothing on the desktop; WebGL would throw).
bool GatherFlushBeforeCall();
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

// The wrappers: the real call once what was gathered has been drawn. In
// the browser glTexImage2D converts what WebGL lacks (web_gl.cpp), and
// glShadeModel and glHint, which WebGL has not, only draw.
void WrappedClear(GLbitfield mask);
void WrappedLoadIdentity(void);
void WrappedMatrixMode(GLenum mode);
void WrappedTranslatef(GLfloat x, GLfloat y, GLfloat z);
void WrappedFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                    GLdouble zFar);
void WrappedPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void WrappedViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void WrappedClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void WrappedClearDepth(GLclampd depth);
void WrappedEnable(GLenum cap);
void WrappedDisable(GLenum cap);
void WrappedBlendFunc(GLenum sfactor, GLenum dfactor);
void WrappedBindTexture(GLenum target, GLuint texture);
void WrappedGenTextures(GLsizei n, GLuint* textures);
void WrappedTexParameteri(GLenum target, GLenum pname, GLint param);
void WrappedPixelStorei(GLenum pname, GLint param);
void WrappedTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                       GLsizei height, GLint border, GLenum format, GLenum type,
                       const GLvoid* pixels);
void WrappedShadeModel(GLenum mode);
void WrappedHint(GLenum target, GLenum mode);
void WrappedEnableClientState(GLenum array);
void WrappedDisableClientState(GLenum array);
void WrappedVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void WrappedTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void WrappedColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void WrappedDrawArrays(GLenum mode, GLint first, GLsizei count);
void WrappedDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);
void WrappedFeedbackBuffer(GLsizei size, GLenum type, GLfloat* buffer);
void WrappedFinish(void);
void WrappedFlush(void);
void WrappedReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       GLvoid* pixels);
void WrappedGetIntegerv(GLenum pname, GLint* params);
void WrappedGetFloatv(GLenum pname, GLfloat* params);
void WrappedGetTexEnviv(GLenum target, GLenum pname, GLint* params);
void WrappedGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels);
void WrappedGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params);
void WrappedGetTexParameteriv(GLenum target, GLenum pname, GLint* params);
GLint WrappedRenderMode(GLenum mode);
GLboolean WrappedIsEnabled(GLenum cap);
GLboolean WrappedIsTexture(GLuint texture);
const GLubyte* WrappedGetString(GLenum name);

#if !defined(GATHER_GL_REAL) && !defined(FOUNTAIN_IMMEDIATE)

#define glColor4f GatherColor4f
#define glBegin GatherBegin
#define glTexCoord2d GatherTexCoord2d
#define glVertex3f GatherVertex3f
#define glEnd GatherEnd

#define glClear WrappedClear
#define glLoadIdentity WrappedLoadIdentity
#define glMatrixMode WrappedMatrixMode
#define glTranslatef WrappedTranslatef
#define glFrustum WrappedFrustum
#define gluPerspective WrappedPerspective
#define glViewport WrappedViewport
#define glClearColor WrappedClearColor
#define glClearDepth WrappedClearDepth
#define glEnable WrappedEnable
#define glDisable WrappedDisable
#define glBlendFunc WrappedBlendFunc
#define glBindTexture WrappedBindTexture
#define glGenTextures WrappedGenTextures
#define glTexParameteri WrappedTexParameteri
#define glPixelStorei WrappedPixelStorei
#define glTexImage2D WrappedTexImage2D
#define glShadeModel WrappedShadeModel
#define glHint WrappedHint
#define glEnableClientState WrappedEnableClientState
#define glDisableClientState WrappedDisableClientState
#define glVertexPointer WrappedVertexPointer
#define glTexCoordPointer WrappedTexCoordPointer
#define glColorPointer WrappedColorPointer
#define glDrawArrays WrappedDrawArrays
#define glDrawElements WrappedDrawElements
#define glFeedbackBuffer WrappedFeedbackBuffer
#define glFinish WrappedFinish
#define glFlush WrappedFlush
#define glReadPixels WrappedReadPixels
#define glGetIntegerv WrappedGetIntegerv
#define glGetFloatv WrappedGetFloatv
#define glGetTexEnviv WrappedGetTexEnviv
#define glGetTexImage WrappedGetTexImage
#define glGetTexLevelParameteriv WrappedGetTexLevelParameteriv
#define glGetTexParameteriv WrappedGetTexParameteriv
#define glRenderMode WrappedRenderMode
#define glIsEnabled WrappedIsEnabled
#define glIsTexture WrappedIsTexture
#define glGetString WrappedGetString

#endif
