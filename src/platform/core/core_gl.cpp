// Immediate mode, gathered into one triangle array (see core_gl.h), and
// drawn by the GL of the layer below (gl_layer.h).
#define GATHER_GL_REAL
#include "platform/core/gl_layer.h"

#include <chrono>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// Strips longer than this go to GL as they are.
const size_t kMaxStrip = 64;
// Arrays sized once, for a full batch, so that gathering allocates nothing
// per frame. Indices are 16-bit (all that WebGL 1 promises), so a batch
// holds at most 65536 vertices (kGatherBatchVertices), and a strip of n
// gives n - 2 triangles: never three indices a vertex. More is drawn in
// several batches.
const size_t kBatchVertices = kGatherBatchVertices;
const size_t kBatchIndices = 3 * kBatchVertices;

struct GatherState {
    bool enabled = true;
    // The batch waiting to be drawn: its vertices written straight into a
    // buffer object's store where the context has them (LayerMapVertices),
    // else into `own`, and its triangles, three indices each.
    GatherVertex* vertices = nullptr;
    size_t vertexCount = 0;
    std::vector<GatherVertex> own;
    GLushort indices[kBatchIndices];
    size_t indexCount = 0;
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
    // After how many vertices a batch is handed over: where the layer
    // draws while the program gathers (asked when the context's first
    // batch is gathered), half the last run's, or the count set. A run is
    // what is gathered between two other GL calls (the fountain's frame:
    // its strips between the clear and the swap).
    long handOverSet = -1;
    bool handOverAsked = false;
    bool inHalves = false;
    size_t handOver = 0;
    size_t runVertices = 0;     // gathered in this run, drawn or not
    size_t lastRunVertices = 0; // in the last run that ended
    size_t room = 0;            // the vertices the batch has room for
};
GatherState gather;

void SendCurrent() {
    if (!gather.currentSent) {
        LayerColor4f(gather.color[0], gather.color[1], gather.color[2], gather.color[3]);
        LayerTexCoord2f(gather.texCoord[0], gather.texCoord[1]);
        gather.currentSent = true;
    }
}

// Draws the batch gathered so far.
void DrawBatch() {
    const auto start = std::chrono::steady_clock::now();
    LayerDrawTriangles(gather.vertices, gather.vertexCount, gather.indices, gather.indexCount);
    gather.drawSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gather.vertices = nullptr;
    gather.vertexCount = 0;
    gather.indexCount = 0;
    // Drawing from arrays leaves GL's current colour undefined: it is
    // given again before anything can see it (SendCurrent).
    gather.currentSent = false;
}

// What a gathered draw leaves set that a call could see: the current
// colour and texture coordinate (given again), the layer's arrays and
// buffers (put back as GL 1.1 has them).
void PutBackDrawState() {
    SendCurrent();
    LayerPutBackDrawState();
}

// The vertices a new batch is given room for: what the run is likely
// still to gather, by the last run, up to the hand-over, with room for a
// strip more; without a run before it, a full batch.
size_t RoomWanted() {
    size_t expected = gather.lastRunVertices > gather.runVertices
                          ? gather.lastRunVertices - gather.runVertices
                          : 0;
    if (gather.handOver && (expected == 0 || gather.handOver < expected)) {
        expected = gather.handOver;
    }
    return expected == 0 || expected + kMaxStrip > kBatchVertices ? kBatchVertices
                                                                  : expected + kMaxStrip;
}

// Hands the strip gathered so far to GL as it is: it has outgrown the
// gathering.
void PassStripThrough() {
    GatherFlush();
    gather.passThrough = true;
    PutBackDrawState();
    LayerBegin(GL_TRIANGLE_STRIP);
    for (size_t i = 0; i < gather.stripLength; i++) {
        const GatherVertex& v = gather.strip[i];
        LayerColor4f(v.r, v.g, v.b, v.a);
        LayerTexCoord2f(v.s, v.t);
        LayerVertex3f(v.x, v.y, v.z);
    }
    // The rest of the strip follows with the current colour and coordinate.
    LayerColor4f(gather.color[0], gather.color[1], gather.color[2], gather.color[3]);
    LayerTexCoord2f(gather.texCoord[0], gather.texCoord[1]);
    gather.inStrip = false;
}

} // namespace

void GatherContextChanged() {
    LayerContextChanged();
    gather.handOverAsked = false;
}

void GatherContextDeleted(HGLRC rc) {
    LayerContextDeleted(rc);
}

void GatherHandOverAt(long vertices) {
    GatherFlush();
    gather.handOverSet = vertices;
    gather.handOverAsked = false;
}

bool GatherDrewFromBuffers() {
    return LayerDrewFromBuffers();
}

size_t GatherBufferNamesMade() {
    return LayerBufferNamesMade();
}

void GatherFlush() {
    if (gather.indexCount != 0) {
        DrawBatch();
    }
    // Another call needs GL: the run ends.
    if (gather.runVertices != 0) {
        gather.lastRunVertices = gather.runVertices;
        gather.runVertices = 0;
    }
}

bool GatherFlushBeforeCall(bool seesDrawState) {
    GatherFlush();
    if (seesDrawState) {
        PutBackDrawState();
    }
    return LayerTakesCalls();
}

void GatherLeaveContext() {
    GatherFlush();
    PutBackDrawState();
}

double GatherDrawSeconds() {
    return gather.drawSeconds;
}

void GatherEnable(bool on) {
    GatherFlush();
    PutBackDrawState();
    gather.enabled = on;
}

void GatherColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gather.color[0] = red;
    gather.color[1] = green;
    gather.color[2] = blue;
    gather.color[3] = alpha;
    if (gather.passThrough || !gather.enabled) {
        LayerColor4f(red, green, blue, alpha);
    } else {
        gather.currentSent = false;
    }
}

void GatherBegin(GLenum mode) {
    if (mode != GL_TRIANGLE_STRIP || !gather.enabled) {
        GatherFlush();
        gather.passThrough = true;
        PutBackDrawState();
        LayerBegin(mode);
        return;
    }
    gather.inStrip = true;
    gather.stripLength = 0;
}

void GatherTexCoord2d(GLdouble s, GLdouble t) {
    gather.texCoord[0] = (GLfloat)s;
    gather.texCoord[1] = (GLfloat)t;
    if (gather.passThrough || !gather.enabled) {
        LayerTexCoord2f(gather.texCoord[0], gather.texCoord[1]); // GL keeps floats anyway
    } else {
        gather.currentSent = false;
    }
}

namespace {

// A vertex the strip cannot take, kept out of GatherVertex3f, which runs
// for every vertex of a frame, so that its common path saves and restores
// no registers.
__attribute__((noinline, cold)) void VertexPassedOn(GLfloat x, GLfloat y, GLfloat z) {
    if (!gather.inStrip) { // outside glBegin too: GL reports the error
        GatherFlush();
        PutBackDrawState();
    } else {
        PassStripThrough();
    }
    LayerVertex3f(x, y, z);
}

} // namespace

void GatherVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!gather.inStrip || gather.stripLength == kMaxStrip) {
        VertexPassedOn(x, y, z);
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
        LayerEnd();
        gather.passThrough = false;
        return;
    }
    gather.inStrip = false;
    const size_t n = gather.stripLength;
    if (n < 3) {
        return; // a strip of fewer than three vertices draws nothing
    }
    if (gather.vertices &&
        (gather.vertexCount + n > gather.room || gather.indexCount + 3 * (n - 2) > kBatchIndices)) {
        DrawBatch(); // full: the run goes on
    }
    if (!gather.vertices) {
        if (!gather.handOverAsked) {
            gather.inHalves = LayerDrawsWhileGathering();
            gather.handOverAsked = true;
        }
        gather.handOver = gather.handOverSet >= 0 ? (size_t)gather.handOverSet
                          : gather.inHalves       ? gather.lastRunVertices / 2
                                                  : 0;
        gather.room = RoomWanted();
        gather.vertices = LayerMapVertices(gather.room);
        if (!gather.vertices) {
            gather.own.resize(kBatchVertices); // once: sized for every batch
            gather.vertices = gather.own.data();
            gather.room = kBatchVertices;
        }
    }
    // Triangle i of a strip is (i, i+1, i+2), every odd one turned round,
    // (i+1, i, i+2), so that all keep the strip's winding, as GL orders them.
    const size_t base = gather.vertexCount;
    memcpy(gather.vertices + base, gather.strip, n * sizeof(GatherVertex));
    gather.vertexCount += n;
    gather.runVertices += n;
    GLushort* index = gather.indices + gather.indexCount;
    for (size_t i = 0; i + 2 < n; i++) {
        const bool odd = i & 1;
        *index++ = (GLushort)(base + (odd ? i + 1 : i));
        *index++ = (GLushort)(base + (odd ? i : i + 1));
        *index++ = (GLushort)(base + i + 2);
    }
    gather.indexCount = (size_t)(index - gather.indices);
    if (gather.handOver && gather.vertexCount >= gather.handOver) {
        DrawBatch();
        glFlush(); // the run goes on
    }
}

namespace {

constexpr bool Same(const char* a, const char* b) {
    return *a == *b && (*a == '\0' || Same(a + 1, b + 1));
}

// The calls that can see what a gathered draw leaves set: the current
// colour and texture coordinate, which it leaves undefined, and the
// layer's client arrays and buffer bindings, which it leaves in place from
// one draw to the next (gl_layer.h). Before one of them it is all put back.
constexpr bool SeesDrawState(const char* name) {
    const char* const seeing[] = {"EnableClientState", "DisableClientState", "VertexPointer",
                                  "TexCoordPointer",   "ColorPointer",       "DrawArrays",
                                  "DrawElements",      "GetIntegerv",        "GetFloatv",
                                  "IsEnabled",         "RenderMode",         "FeedbackBuffer"};
    for (const char* s : seeing) {
        if (Same(name, s)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The wrappers, one for each call of gl_calls.def but those that gather
// (above) and, in the browser, those only the desktop has. Those that
// answer are asked whatever the context, and so are the layer's own forms
// (LayerNAME), which know their context.
#define GL_CALL(kind, result, prefix, name, params, args)                                          \
    GL_DEFINE_##kind(result, prefix, name, params, args)
#define GL_DEFINE_GATHER(result, prefix, name, params, args)
#define GL_DEFINE_CALL(result, prefix, name, params, args)                                         \
    result Wrapped##name params {                                                                  \
        static_assert(std::is_void<result>::value,                                                 \
                      "gl_calls.def: " #prefix #name " returns a value: it is an ANSWER");         \
        if (GatherFlushBeforeCall(SeesDrawState(#name))) {                                         \
            prefix##name args;                                                                     \
        }                                                                                          \
    }
#define GL_DEFINE_ANSWER(result, prefix, name, params, args)                                       \
    result Wrapped##name params {                                                                  \
        GatherFlushBeforeCall(SeesDrawState(#name));                                               \
        return prefix##name args;                                                                  \
    }
#define GL_DEFINE_WEB(result, prefix, name, params, args)                                          \
    result Wrapped##name params {                                                                  \
        GatherFlushBeforeCall(SeesDrawState(#name));                                               \
        return Layer##name args;                                                                   \
    }
#ifdef __EMSCRIPTEN__
#define GL_DEFINE_DESKTOP(result, prefix, name, params, args)
#else
#define GL_DEFINE_DESKTOP GL_DEFINE_ANSWER
#endif
#include "platform/core/gl_calls.def"
