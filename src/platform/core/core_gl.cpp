// Immediate mode, gathered into one triangle array (see core_gl.h).
#define GATHER_GL_REAL
#include "platform/gl.h"

#include <chrono>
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
    std::vector<GatherVertex> vertices; // waiting to be drawn
    std::vector<GLushort> indices;      // three a triangle, into vertices
    GatherVertex strip[kMaxStrip];      // the strip being specified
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
void GatherDrawTriangles(const GatherVertex* vertices, const GLushort* indices, size_t count) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GatherVertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GatherVertex), &vertices[0].s);
    glColorPointer(4, GL_FLOAT, sizeof(GatherVertex), &vertices[0].r);
    glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_SHORT, indices);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // The arrays leave GL's current colour undefined.
    gather.currentSent = false;
}
#endif

void GatherFlush() {
    if (gather.indices.empty()) {
        SendCurrent();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    GatherDrawTriangles(gather.vertices.data(), gather.indices.data(), gather.indices.size());
    gather.drawSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gather.vertices.clear();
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
        gather.vertices.reserve(kBatchVertices);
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
    if (gather.vertices.size() + n > kBatchVertices ||
        gather.indices.size() + 3 * (n - 2) > kBatchIndices) {
        GatherFlush();
    }
    // Triangle i of a strip is (i, i+1, i+2), every odd one turned round,
    // (i+1, i, i+2), so that all keep the strip's winding, as GL orders them.
    const size_t base = gather.vertices.size();
    gather.vertices.insert(gather.vertices.end(), gather.strip, gather.strip + n);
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
