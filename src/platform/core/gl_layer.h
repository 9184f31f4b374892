// The GL a layer draws with: what the gathering (core_gl.cpp) asks of the
// GL below it. The desktop's (desktop/desktop_gl.cpp, over the system's
// GL, for the SDL layer, Windows and the tests) and the browser's
// (web/web_gl.cpp, on WebGL) each define all of it; the gathering calls
// nothing else of theirs, and they call nothing of the gathering's.
#pragma once

#include "platform/gl.h"

#include <cstddef>

// The most vertices a batch of gathered triangles has: what 16-bit indices
// reach.
const size_t kGatherBatchVertices = 65536;

// Draws `count` / 3 triangles, their corners given by 16-bit indices into
// an array of `vertexCount` vertices, texture coordinates and colours, in
// one call. The vertices are either the store that LayerMapVertices gave,
// or memory.
void LayerDrawTriangles(const GatherVertex* vertices, size_t vertexCount, const GLushort* indices,
                        size_t count);
// Room for a batch of `vertices` (at most kGatherBatchVertices) in a
// vertex buffer object's store, mapped for writing until the batch is
// drawn, what it held before given up; null where the context has no
// buffer objects (and in the browser, which uploads from memory). From the
// map to the draw no other GL call is made.
GatherVertex* LayerMapVertices(size_t vertices);
// A draw may leave client arrays enabled and buffers bound for the next
// one; this puts them back as GL 1.1 has them (arrays disabled, no buffer
// bound), before a call that could see them.
void LayerPutBackDrawState();
// Another context is current: what is kept of a context is asked again.
void LayerContextChanged();
// Context `rc` is about to be deleted: what the layer keeps for it goes.
void LayerContextDeleted(HGLRC rc);
// Whether GL calls may be made now: on the desktop always, since without
// a current context they do nothing; in the browser only with one, since
// WebGL would throw.
bool LayerTakesCalls();
// Whether the last draw of triangles came from buffer objects.
bool LayerDrewFromBuffers();
// How many buffer object names the layer has made so far, in any context.
size_t LayerBufferNamesMade();
// Whether a frame is handed to the rasteriser in halves, the first drawn
// there while the rest is gathered; if not, a batch goes when it is full,
// or when something else needs GL. Asked once a context.
bool LayerDrawsWhileGathering();

// Immediate mode that is not gathered, as GL has it: another primitive than
// a strip, a strip too long to gather, or a vertex outside glBegin.
void LayerBegin(GLenum mode);
void LayerEnd();
void LayerColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void LayerTexCoord2f(GLfloat s, GLfloat t);
void LayerVertex3f(GLfloat x, GLfloat y, GLfloat z);

// The calls the browser has a form of its own of (the WEB lines of
// gl_calls.def): LayerNAME, made once what was gathered has been drawn,
// whatever the context. On the desktop each is GL's own call.
#define GL_CALL(kind, result, prefix, name, params, args) GL_LAYER_##kind(result, name, params)
#define GL_LAYER_GATHER(result, name, params)
#define GL_LAYER_CALL(result, name, params)
#define GL_LAYER_ANSWER(result, name, params)
#define GL_LAYER_DESKTOP(result, name, params)
#define GL_LAYER_WEB(result, name, params) result Layer##name params;
#include "platform/core/gl_calls.def"
#undef GL_CALL
#undef GL_LAYER_GATHER
#undef GL_LAYER_CALL
#undef GL_LAYER_ANSWER
#undef GL_LAYER_DESKTOP
#undef GL_LAYER_WEB
