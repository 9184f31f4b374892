// The GL the desktop draws the gathering with (gl_layer.h), for the SDL
// layer, Windows and the tests: the system's own, the gathered triangles
// from buffer objects or client arrays, the rest as GL has it.
#define GATHER_GL_REAL
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include "platform/core/gl_layer.h"

#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#ifndef _WIN32
#include <sched.h>
#endif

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
// the context they were made in, so a context without them makes its own;
// the context made current again keeps its, and they are kept here too.
struct Buffers {
    bool checked = false; // whether this context has been asked
    PFNGLGENBUFFERSPROC gen = nullptr;
    PFNGLBINDBUFFERPROC bind = nullptr;
    PFNGLBUFFERDATAPROC data = nullptr;
    PFNGLISBUFFERPROC is = nullptr;
    PFNGLMAPBUFFERPROC map = nullptr;
    PFNGLMAPBUFFERRANGEPROC mapRange = nullptr; // GL 3.0, or ARB_map_buffer_range
    PFNGLUNMAPBUFFERPROC unmap = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC drawRange = nullptr;
    // Vertex buffers taken in turn, so that a batch is written while the
    // driver may still draw the two before it, without waiting for them.
    GLuint vertex[3] = {}, index = 0;
    bool named = false;             // the names checked since the context was made current
    size_t next = 0;                // the vertex buffer the next batch goes to
    GatherVertex* mapped = nullptr; // that buffer's store, while mapped
    std::vector<GLushort> indices;  // as the index buffer holds them
};
Buffers buffers;

// What the draws have left set in the current context for the next one,
// until LayerPutBackDrawState: the three client arrays enabled, the index
// buffer bound, a vertex buffer bound (from its map on).
struct LeftSet {
    bool arrays = false;
    bool indexBuffer = false;
    bool vertexBuffer = false;
};
LeftSet drawn;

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
        Buffers& b = buffers;
        b.checked = true;
        b.gen = nullptr;
        b.bind = nullptr;
        b.data = nullptr;
        b.is = nullptr;
        b.map = nullptr;
        b.mapRange = nullptr;
        b.unmap = nullptr;
        b.drawRange = nullptr;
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
            if (major >= 3
#ifdef _WIN32
                || HasExtension("GL_ARB_map_buffer_range")
#endif
            ) {
                buffers.mapRange = BUFFER_ENTRY(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange);
            }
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
// into the bound buffers) and draws. The arrays stay enabled for the next
// draw.
void DrawArrays(const void* vertices, size_t vertexCount, const void* indices, size_t count) {
    const GLsizei stride = sizeof(GatherVertex);
    if (vertices && (drawn.vertexBuffer || drawn.indexBuffer)) {
        LayerPutBackDrawState(); // memory, not offsets into buffers
    }
    if (!drawn.arrays) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        drawn.arrays = true;
    }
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
}

// Draws the batch written into the mapped vertex buffer, bound since its
// map, unless its store was lost while mapped (GL allows that, on a change
// of display mode for one), and the batch with it.
void DrawFromBuffers(size_t vertexCount, const GLushort* indices, size_t count) {
    Buffers& b = buffers;
    b.mapped = nullptr;
    b.next = (b.next + 1) % 3;
    if (b.unmap(GL_ARRAY_BUFFER)) {
        if (!drawn.indexBuffer) {
            b.bind(GL_ELEMENT_ARRAY_BUFFER, b.index);
            drawn.indexBuffer = true;
        }
        if (b.indices.size() != count ||
            memcmp(b.indices.data(), indices, count * sizeof(GLushort))) {
            b.indices.assign(indices, indices + count);
            b.data(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(count * sizeof(GLushort)), indices,
                   GL_STATIC_DRAW);
        }
        DrawArrays(nullptr, vertexCount, nullptr, count);
    }
}

bool g_drewFromBuffers = false;
size_t g_namesMade = 0;

} // namespace

void LayerPutBackDrawState() {
    if (drawn.arrays) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (drawn.indexBuffer) {
        buffers.bind(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Client arrays given after this read memory again, as GL 1.1 has it.
    if (drawn.vertexBuffer) {
        buffers.bind(GL_ARRAY_BUFFER, 0);
    }
    drawn = LeftSet();
}

GatherVertex* LayerMapVertices(size_t vertices) {
    if (!BuffersAvailable()) {
        return nullptr;
    }
    Buffers& b = buffers;
    if (!b.named && (!b.index || !b.is(b.index))) { // new, or made in another context
        b.gen(3, b.vertex);
        b.gen(1, &b.index);
        g_namesMade += 4;
        for (GLuint name : b.vertex) {
            b.bind(GL_ARRAY_BUFFER, name);
            b.data(GL_ARRAY_BUFFER, (GLsizeiptr)(kGatherBatchVertices * sizeof(GatherVertex)),
                   nullptr, GL_STREAM_DRAW);
        }
        b.bind(GL_ELEMENT_ARRAY_BUFFER, b.index);
        b.bind(GL_ELEMENT_ARRAY_BUFFER, 0);
        drawn.indexBuffer = false;
        b.next = 0;
        b.indices.clear();
    }
    b.named = true;
    b.bind(GL_ARRAY_BUFFER, b.vertex[b.next]);
    drawn.vertexBuffer = true;
    // Only the room asked for is mapped, and what the store held is given
    // up, so that a driver still drawing from it need neither wait nor copy.
    if (b.mapRange) {
        b.mapped = (GatherVertex*)b.mapRange(GL_ARRAY_BUFFER, 0,
                                             (GLsizeiptr)(vertices * sizeof(GatherVertex)),
                                             GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    } else {
        b.data(GL_ARRAY_BUFFER, (GLsizeiptr)(kGatherBatchVertices * sizeof(GatherVertex)), nullptr,
               GL_STREAM_DRAW);
        b.mapped = (GatherVertex*)b.map(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
    }
    if (!b.mapped) {
        LayerPutBackDrawState();
    }
    return b.mapped;
}

void LayerDrawTriangles(const GatherVertex* vertices, size_t vertexCount, const GLushort* indices,
                        size_t count) {
    g_drewFromBuffers = vertices && vertices == buffers.mapped;
    if (g_drewFromBuffers) {
        DrawFromBuffers(vertexCount, indices, count);
    } else {
        DrawArrays(vertices, vertexCount, indices, count);
    }
}

// A context's buffer objects go with it; what is kept of them here is
// asked again of the next context (LayerContextChanged).
void LayerContextDeleted(HGLRC) {}

void LayerContextChanged() {
    buffers.checked = false;
    buffers.named = false;
    buffers.mapped = nullptr;
    drawn = LeftSet(); // the context left was put back (GatherLeaveContext)
}

bool LayerDrewFromBuffers() {
    return g_drewFromBuffers;
}

size_t LayerBufferNamesMade() {
    return g_namesMade;
}

// A software rasteriser (Mesa's llvmpipe) draws with a thread on every core
// the program may use, and starts only once it is handed the triangles:
// with three cores or more, the first half of a frame is handed over as
// soon as it is gathered, and drawn while the program gathers the rest; on
// two, which the program and the rasteriser would share, the frame is
// handed over whole. A GPU driver takes the hand-over as a flush, which
// costs it little.
bool LayerDrawsWhileGathering() {
    int cores = 0;
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        for (; process; process &= process - 1) {
            cores++;
        }
    }
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = CPU_COUNT(&set);
    }
#endif
    return cores >= 3;
}

// Every context can take GL calls here: without a current one they do
// nothing.
bool LayerTakesCalls() {
    return true;
}

void LayerBegin(GLenum mode) {
    glBegin(mode);
}

void LayerEnd() {
    glEnd();
}

void LayerColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    glColor4f(red, green, blue, alpha);
}

void LayerTexCoord2f(GLfloat s, GLfloat t) {
    glTexCoord2f(s, t);
}

void LayerVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    glVertex3f(x, y, z);
}

// The calls the browser has forms of its own of are GL's here.
#define GL_CALL(kind, result, prefix, name, params, args)                                          \
    GL_LAYER_##kind(result, prefix, name, params, args)
#define GL_LAYER_GATHER(result, prefix, name, params, args)
#define GL_LAYER_CALL(result, prefix, name, params, args)
#define GL_LAYER_ANSWER(result, prefix, name, params, args)
#define GL_LAYER_DESKTOP(result, prefix, name, params, args)
#define GL_LAYER_WEB(result, prefix, name, params, args)                                           \
    result Layer##name params {                                                                    \
        return prefix##name args;                                                                  \
    }
#include "platform/core/gl_calls.def"
