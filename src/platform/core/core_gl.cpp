// Immediate mode, gathered into one triangle array (see core_gl.h).
#define GATHER_GL_REAL
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include "platform/gl.h"

#include <GL/glext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// A frame of 12000 strips of four is 48000 vertices and 24000 triangles,
// 72000 indices: arrays sized once, so that gathering allocates nothing
// per frame. Indices are 16-bit (all that WebGL 1 promises), so a batch
// holds at most 65536 vertices; more is drawn in several batches.
const size_t kBatchVertices = 65536;
const size_t kBatchIndices = 72000;
// Strips longer than this go to GL as they are.
const size_t kMaxStrip = 64;

struct GatherState {
    bool enabled = true;
    // The batch waiting to be drawn: its vertices written straight into a
    // buffer object's store where the context has them (GatherMapVertices),
    // else into `own`, and its triangles, three indices each.
    GatherVertex* vertices = nullptr;
    size_t vertexCount = 0;
    std::vector<GatherVertex> own;
    std::vector<GLushort> indices;
    GatherVertex strip[kMaxStrip]; // the strip being specified
    size_t stripLength = 0;
    bool inStrip = false;     // inside glBegin(GL_TRIANGLE_STRIP)
    bool passThrough = false; // inside a glBegin that goes to GL as is
    // The current colour and texture coordinate, handed to GL only when
    // something other than a gathered strip could see them.
    GLfloat color[4] = {1, 1, 1, 1};
    GLfloat texCoord[2] = {0, 0};
    bool currentSent = true;
    double drawSeconds = 0;
};
GatherState gather;

void SendCurrent() {
    if (!gather.currentSent) {
        glColor4f(gather.color[0], gather.color[1], gather.color[2], gather.color[3]);
        glTexCoord2f(gather.texCoord[0], gather.texCoord[1]);
        gather.currentSent = true;
    }
}

// Hands the strip gathered so far to GL as it is: it has outgrown the
// gathering.
void PassStripThrough() {
    GatherFlush();
    gather.passThrough = true;
    glBegin(GL_TRIANGLE_STRIP);
    for (size_t i = 0; i < gather.stripLength; i++) {
        const GatherVertex& v = gather.strip[i];
        glColor4f(v.r, v.g, v.b, v.a);
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
    // The rest of the strip follows with the current colour and coordinate.
    glColor4f(gather.color[0], gather.color[1], gather.color[2], gather.color[3]);
    glTexCoord2f(gather.texCoord[0], gather.texCoord[1]);
    gather.inStrip = false;
}

} // namespace

#ifndef __EMSCRIPTEN__
namespace {

// Buffer objects, where the context has them (GL 1.5, or
// ARB_vertex_buffer_object before it): the gathering writes a batch's
// vertices straight into the vertex buffer's mapped store, so they reach
// the driver without a copy of their own, and the indices go to the index
// buffer only when they change, which for the program's strips is once.
// Without them the draw reads client arrays. The entry points are asked for once a
// context: on Windows of the driver, through wglGetProcAddress, under
// GL 1.5's names or the extension's; elsewhere the GL library exports
// GL 1.5's (and every driver there has offered 1.5 for many years; one
// that does not draws from client arrays). The buffers' names belong to
// the context they were made in, so a context without them makes its own.
struct Buffers {
    bool checked = false; // whether this context has been asked
    PFNGLGENBUFFERSPROC gen = nullptr;
    PFNGLBINDBUFFERPROC bind = nullptr;
    PFNGLBUFFERDATAPROC data = nullptr;
    PFNGLISBUFFERPROC is = nullptr;
    PFNGLMAPBUFFERPROC map = nullptr;
    PFNGLUNMAPBUFFERPROC unmap = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC drawRange = nullptr;
    // Vertex buffers taken in turn, so that a batch is written while the
    // driver may still draw the two before it, without waiting for them.
    GLuint vertex[3] = {}, index = 0;
    size_t next = 0;                // the vertex buffer the next batch goes to
    GatherVertex* mapped = nullptr; // that buffer's store, while mapped
    std::vector<GLushort> indices;  // as the index buffer holds them
};
Buffers buffers;

#ifdef _WIN32
// Whether `extension` is one of the context's, a whole name in the list.
bool HasExtension(const char* extension) {
    const char* list = (const char*)glGetString(GL_EXTENSIONS);
    const size_t n = strlen(extension);
    for (const char* at = list; at && (at = strstr(at, extension)); at += n) {
        if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) {
            return true;
        }
    }
    return false;
}

#define BUFFER_ENTRY(type, name) (type)(void*) wglGetProcAddress(#name)
#else
#define BUFFER_ENTRY(type, name) (type) & name
#endif

// The context's buffer entry points, or false when it has none.
bool BuffersAvailable() {
    if (!buffers.checked) {
        buffers = Buffers();
        buffers.checked = true;
        const char* version = (const char*)glGetString(GL_VERSION);
        int major = 0, minor = 0;
        if (version && sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major > 1 || (major == 1 && minor >= 5))) {
            buffers.gen = BUFFER_ENTRY(PFNGLGENBUFFERSPROC, glGenBuffers);
            buffers.bind = BUFFER_ENTRY(PFNGLBINDBUFFERPROC, glBindBuffer);
            buffers.data = BUFFER_ENTRY(PFNGLBUFFERDATAPROC, glBufferData);
            buffers.is = BUFFER_ENTRY(PFNGLISBUFFERPROC, glIsBuffer);
            buffers.map = BUFFER_ENTRY(PFNGLMAPBUFFERPROC, glMapBuffer);
            buffers.unmap = BUFFER_ENTRY(PFNGLUNMAPBUFFERPROC, glUnmapBuffer);
            buffers.drawRange = BUFFER_ENTRY(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements);
#ifdef _WIN32
        } else if (HasExtension("GL_ARB_vertex_buffer_object")) {
            buffers.gen = BUFFER_ENTRY(PFNGLGENBUFFERSPROC, glGenBuffersARB);
            buffers.bind = BUFFER_ENTRY(PFNGLBINDBUFFERPROC, glBindBufferARB);
            buffers.data = BUFFER_ENTRY(PFNGLBUFFERDATAPROC, glBufferDataARB);
            buffers.is = BUFFER_ENTRY(PFNGLISBUFFERPROC, glIsBufferARB);
            buffers.map = BUFFER_ENTRY(PFNGLMAPBUFFERPROC, glMapBufferARB);
            buffers.unmap = BUFFER_ENTRY(PFNGLUNMAPBUFFERPROC, glUnmapBufferARB);
            if (major == 1 && minor >= 2) {
                buffers.drawRange = BUFFER_ENTRY(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements);
            }
#endif
        }
        if (!buffers.gen || !buffers.bind || !buffers.data || !buffers.is || !buffers.map ||
            !buffers.unmap) {
            buffers.gen = nullptr;
        }
    }
    return buffers.gen != nullptr;
}

// `at` bytes into `base`: into memory, or with a buffer bound, into it (a
// null base).
const void* At(const void* base, size_t at) {
    return (const void*)((uintptr_t)base + at);
}

// Points the arrays at the vertices and the indices (in memory, or offsets
// into the bound buffers) and draws.
void DrawArrays(const void* vertices, size_t vertexCount, const void* indices, size_t count) {
    const GLsizei stride = sizeof(GatherVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, At(vertices, offsetof(GatherVertex, x)));
    glTexCoordPointer(2, GL_FLOAT, stride, At(vertices, offsetof(GatherVertex, s)));
    glColorPointer(4, GL_FLOAT, stride, At(vertices, offsetof(GatherVertex, r)));
    if (!vertices && buffers.drawRange) {
        // From buffers the driver does not know which vertices the indices
        // reach unless told, and Mesa's vertex stage is slower without.
        buffers.drawRange(GL_TRIANGLES, 0, (GLuint)(vertexCount - 1), (GLsizei)count,
                          GL_UNSIGNED_SHORT, indices);
    } else {
        glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_SHORT, indices);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

// Draws the batch written into the mapped vertex buffer, unless its store
// was lost while mapped (GL allows that, on a change of display mode for
// one), and the batch with it.
void DrawFromBuffers(size_t vertexCount, const GLushort* indices, size_t count) {
    Buffers& b = buffers;
    b.mapped = nullptr;
    b.bind(GL_ARRAY_BUFFER, b.vertex[b.next]);
    b.next = (b.next + 1) % 3;
    if (b.unmap(GL_ARRAY_BUFFER)) {
        b.bind(GL_ELEMENT_ARRAY_BUFFER, b.index);
        if (b.indices.size() != count ||
            memcmp(b.indices.data(), indices, count * sizeof(GLushort))) {
            b.indices.assign(indices, indices + count);
            b.data(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(count * sizeof(GLushort)), indices,
                   GL_STATIC_DRAW);
        }
        DrawArrays(nullptr, vertexCount, nullptr, count);
        b.bind(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Client arrays given after this read memory again, as GL 1.1 has it.
    b.bind(GL_ARRAY_BUFFER, 0);
}

bool g_drewFromBuffers = false;

} // namespace

GatherVertex* GatherMapVertices() {
    if (!BuffersAvailable()) {
        return nullptr;
    }
    Buffers& b = buffers;
    if (!b.index || !b.is(b.index)) { // new, or made in another context
        b.gen(3, b.vertex);
        b.gen(1, &b.index);
        for (GLuint name : b.vertex) {
            b.bind(GL_ARRAY_BUFFER, name);
            b.data(GL_ARRAY_BUFFER, (GLsizeiptr)(kBatchVertices * sizeof(GatherVertex)), nullptr,
                   GL_STREAM_DRAW);
        }
        b.bind(GL_ELEMENT_ARRAY_BUFFER, b.index);
        b.bind(GL_ELEMENT_ARRAY_BUFFER, 0);
        b.next = 0;
        b.indices.clear();
    }
    b.bind(GL_ARRAY_BUFFER, b.vertex[b.next]);
    b.mapped = (GatherVertex*)b.map(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
    b.bind(GL_ARRAY_BUFFER, 0);
    return b.mapped;
}

void GatherDrawTriangles(const GatherVertex* vertices, size_t vertexCount, const GLushort* indices,
                         size_t count) {
    g_drewFromBuffers = vertices && vertices == buffers.mapped;
    if (g_drewFromBuffers) {
        DrawFromBuffers(vertexCount, indices, count);
    } else {
        DrawArrays(vertices, vertexCount, indices, count);
    }
    // The arrays leave GL's current colour undefined.
    gather.currentSent = false;
}

void GatherContextChanged() {
    buffers.checked = false;
    buffers.mapped = nullptr;
}

bool GatherDrewFromBuffers() {
    return g_drewFromBuffers;
}
#endif

void GatherFlush() {
    if (gather.indices.empty()) {
        SendCurrent();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    GatherDrawTriangles(gather.vertices, gather.vertexCount, gather.indices.data(),
                        gather.indices.size());
    gather.drawSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gather.vertices = nullptr;
    gather.vertexCount = 0;
    gather.indices.clear();
    SendCurrent();
}

bool GatherFlushBeforeCall() {
    GatherFlush();
    return GatherContextCurrent();
}

#ifndef __EMSCRIPTEN__
bool GatherContextCurrent() {
    return true;
}
#endif

double GatherDrawSeconds() {
    return gather.drawSeconds;
}

void GatherEnable(bool on) {
    GatherFlush();
    gather.enabled = on;
}

void GatherColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gather.color[0] = red;
    gather.color[1] = green;
    gather.color[2] = blue;
    gather.color[3] = alpha;
    if (gather.passThrough || !gather.enabled) {
        glColor4f(red, green, blue, alpha);
    } else {
        gather.currentSent = false;
    }
}

void GatherBegin(GLenum mode) {
    if (mode != GL_TRIANGLE_STRIP || !gather.enabled) {
        GatherFlush();
        gather.passThrough = true;
        glBegin(mode);
        return;
    }
    if (gather.indices.capacity() < kBatchIndices) {
        gather.indices.reserve(kBatchIndices);
    }
    gather.inStrip = true;
    gather.stripLength = 0;
}

void GatherTexCoord2d(GLdouble s, GLdouble t) {
    gather.texCoord[0] = (GLfloat)s;
    gather.texCoord[1] = (GLfloat)t;
    if (gather.passThrough || !gather.enabled) {
        glTexCoord2f(gather.texCoord[0], gather.texCoord[1]); // GL keeps floats anyway
    } else {
        gather.currentSent = false;
    }
}

void GatherVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!gather.inStrip) { // outside glBegin too: GL reports the error
        glVertex3f(x, y, z);
        return;
    }
    if (gather.stripLength == kMaxStrip) {
        PassStripThrough();
        glVertex3f(x, y, z);
        return;
    }
    gather.strip[gather.stripLength++] = GatherVertex{x,
                                                      y,
                                                      z,
                                                      gather.texCoord[0],
                                                      gather.texCoord[1],
                                                      gather.color[0],
                                                      gather.color[1],
                                                      gather.color[2],
                                                      gather.color[3]};
}

void GatherEnd() {
    if (!gather.inStrip) {
        glEnd();
        gather.passThrough = false;
        return;
    }
    gather.inStrip = false;
    const size_t n = gather.stripLength;
    if (n < 3) {
        return; // a strip of fewer than three vertices draws nothing
    }
    if (gather.vertexCount + n > kBatchVertices ||
        gather.indices.size() + 3 * (n - 2) > kBatchIndices) {
        GatherFlush();
    }
    if (!gather.vertices) {
        gather.vertices = GatherMapVertices();
        if (!gather.vertices) {
            gather.own.resize(kBatchVertices); // once: sized for every batch
            gather.vertices = gather.own.data();
        }
    }
    // Triangle i of a strip is (i, i+1, i+2), every odd one turned round,
    // (i+1, i, i+2), so that all keep the strip's winding, as GL orders them.
    const size_t base = gather.vertexCount;
    memcpy(gather.vertices + base, gather.strip, n * sizeof(GatherVertex));
    gather.vertexCount += n;
    for (size_t i = 0; i + 2 < n; i++) {
        const bool odd = i & 1;
        gather.indices.push_back((GLushort)(base + (odd ? i + 1 : i)));
        gather.indices.push_back((GLushort)(base + (odd ? i : i + 1)));
        gather.indices.push_back((GLushort)(base + i + 2));
    }
}

// The wrappers, one for each call of gl_calls.def but those that gather
// (above) and, in the browser, those it has in a form of its own
// (web/web_gl.cpp) or none of. Those that answer are asked whatever the
// context; off the browser there is always one, so the rest are made so.
#define GL_CALL(kind, result, prefix, name, params, args)                                          \
    GL_DEFINE_##kind(result, prefix, name, params, args)
#define GL_DEFINE_GATHER(result, prefix, name, params, args)
#define GL_DEFINE_CALL(result, prefix, name, params, args)                                         \
    result Wrapped##name params {                                                                  \
        static_assert(std::is_void<result>::value,                                                 \
                      "gl_calls.def: " #prefix #name " returns a value: it is an ANSWER");         \
        if (GatherFlushBeforeCall()) {                                                             \
            prefix##name args;                                                                     \
        }                                                                                          \
    }
#define GL_DEFINE_ANSWER(result, prefix, name, params, args)                                       \
    result Wrapped##name params {                                                                  \
        GatherFlush();                                                                             \
        return prefix##name args;                                                                  \
    }
#ifdef __EMSCRIPTEN__
#define GL_DEFINE_WEB(result, prefix, name, params, args)
#define GL_DEFINE_DESKTOP(result, prefix, name, params, args)
#else
#define GL_DEFINE_WEB GL_DEFINE_ANSWER
#define GL_DEFINE_DESKTOP GL_DEFINE_ANSWER
#endif
#include "platform/core/gl_calls.def"
