// The GL the program draws with, on WebGL itself: the fixed-function state
// it uses (a projection and a modelview matrix, one 2D texture modulating
// the colour, blending, clears) kept here and drawn by one shader pair;
// the gathered triangles (core_gl.h) drawn from one vertex upload a frame
// and an index buffer uploaded only when the indices change, which for the
// program's strips is once. Calls WebGL has as they are go straight to it;
// these are the forms of those it lacks or takes otherwise (the WEB lines
// of gl_calls.def), the immediate mode the gathering hands on, and
// whether GL calls may be made at all: the layer's GL (gl_layer.h).
#define GATHER_GL_REAL
#include "platform/core/gl_layer.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/web/web_platform.h"

namespace {

size_t g_bufferNamesMade = 0; // every context's

// Column-major, as GL keeps them.
struct Matrix {
    GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// this = this * by, as GL multiplies the current matrix.
void Multiply(Matrix& into, const Matrix& by) {
    Matrix r;
    for (int col = 0; col < 4; col++) {
        for (int row = 0; row < 4; row++) {
            GLfloat sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += into.m[k * 4 + row] * by.m[col * 4 + k];
            }
            r.m[col * 4 + row] = sum;
        }
    }
    into = r;
}

// A context's state, as GL gives a new context: both matrices the
// identity, texturing off; its WebGL objects made at its first draw.
struct ContextState {
    Matrix projection, modelview;
    bool projectionMode = false; // glMatrixMode(GL_PROJECTION)
    bool texture2D = false;
    GLfloat color[4] = {1, 1, 1, 1};
    GLfloat texCoord[2] = {0, 0};
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint matrixAt = -1, texturedAt = -1;
    std::vector<GLushort> indices; // as the index buffer holds them
    size_t vertexCapacity = 0;     // in vertices
    // An immediate-mode primitive that is not gathered (glBegin..glEnd).
    // GL_POINTS is 0: whether one is begun is told apart from its mode.
    bool inPrimitive = false;
    GLenum begun = 0;
    std::vector<GatherVertex> primitive;
};
std::map<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE, ContextState> g_contexts;

// The current context's state; null without one.
ContextState* Current() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_get_current_context();
    return handle ? &g_contexts[handle] : nullptr;
}

Matrix& CurrentMatrix(ContextState& s) {
    return s.projectionMode ? s.projection : s.modelview;
}

const char kVertexShader[] = "attribute vec3 position;\n"
                             "attribute vec2 texCoord;\n"
                             "attribute vec4 color;\n"
                             "uniform mat4 matrix;\n"
                             "varying vec2 vTexCoord;\n"
                             "varying vec4 vColor;\n"
                             "void main() {\n"
                             "    gl_Position = matrix * vec4(position, 1.0);\n"
                             "    gl_PointSize = 1.0;\n"
                             "    vTexCoord = texCoord;\n"
                             "    vColor = color;\n"
                             "}\n";
// Modulate: the texel times the colour, or the colour alone untextured.
const char kFragmentShader[] = "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
                               "precision highp float;\n"
                               "#else\n"
                               "precision mediump float;\n"
                               "#endif\n"
                               "uniform sampler2D texture;\n"
                               "uniform float textured;\n"
                               "varying vec2 vTexCoord;\n"
                               "varying vec4 vColor;\n"
                               "void main() {\n"
                               "    vec4 texel = texture2D(texture, vTexCoord);\n"
                               "    gl_FragColor = vColor * mix(vec4(1.0), texel, textured);\n"
                               "}\n";
enum { kPosition, kTexCoord, kColor };

GLuint Shader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The shader pair and the buffers, once a context. False if the context
// cannot link them (it is lost, say): nothing is drawn then.
bool SetUp(ContextState& s) {
    if (s.program) {
        return true;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragmentShader));
    glBindAttribLocation(program, kPosition, "position");
    glBindAttribLocation(program, kTexCoord, "texCoord");
    glBindAttribLocation(program, kColor, "color");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return false;
    }
    s.program = program;
    s.matrixAt = glGetUniformLocation(program, "matrix");
    s.texturedAt = glGetUniformLocation(program, "textured");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "texture"), 0);
    glGenBuffers(1, &s.vertexBuffer);
    glGenBuffers(1, &s.indexBuffer);
    g_bufferNamesMade += 2;
    return true;
}

void Draw(ContextState& s, GLenum mode, const GatherVertex* vertices, size_t vertexCount,
          const GLushort* indices, size_t indexCount) {
    if (!SetUp(s)) {
        return;
    }
    Matrix matrix = s.projection;
    Multiply(matrix, s.modelview);
    glUseProgram(s.program);
    glUniformMatrix4fv(s.matrixAt, 1, GL_FALSE, matrix.m);
    glUniform1f(s.texturedAt, s.texture2D ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    const size_t bytes = vertexCount * sizeof(GatherVertex);
    if (vertexCount > s.vertexCapacity) {
        // Room for a whole batch at once, so that a frame's upload fills
        // what is there rather than making a new store.
        s.vertexCapacity = vertexCount < kGatherBatchVertices ? kGatherBatchVertices : vertexCount;
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(s.vertexCapacity * sizeof(GatherVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)bytes, vertices);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(GatherVertex),
                          (const void*)offsetof(GatherVertex, x));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(GatherVertex),
                          (const void*)offsetof(GatherVertex, s));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(GatherVertex),
                          (const void*)offsetof(GatherVertex, r));
    if (!indices) {
        glDrawArrays(mode, 0, (GLsizei)vertexCount);
        return;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    if (s.indices.size() != indexCount ||
        memcmp(s.indices.data(), indices, indexCount * sizeof(GLushort)) != 0) {
        s.indices.assign(indices, indices + indexCount);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indexCount * sizeof(GLushort)), indices,
                     GL_STATIC_DRAW);
    }
    glDrawElements(mode, (GLsizei)indexCount, GL_UNSIGNED_SHORT, nullptr);
}

} // namespace

void LayerContextDeleted(HGLRC rc) {
    g_contexts.erase(rc->handle);
}

// What is kept of a context is kept by its handle here.
void LayerContextChanged() {}

bool LayerDrewFromBuffers() {
    return true;
}

size_t LayerBufferNamesMade() {
    return g_bufferNamesMade;
}

// The browser hands the page's frame to the GPU whole when it ends.
bool LayerDrawsWhileGathering() {
    return false;
}

GatherVertex* LayerMapVertices(size_t) {
    return nullptr;
}

// What a draw sets here is the layer's own, and no GL 1.1 call sees it.
void LayerPutBackDrawState() {}

// WebGL throws where the desktop's GL does nothing: without a context.
bool LayerTakesCalls() {
    return emscripten_webgl_get_current_context() != 0;
}

void LayerDrawTriangles(const GatherVertex* vertices, size_t vertexCount, const GLushort* indices,
                        size_t count) {
    ContextState* s = Current();
    if (!s || count == 0) {
        return;
    }
    Draw(*s, GL_TRIANGLES, vertices, vertexCount, indices, count);
}

// Immediate mode that is not gathered: the primitive drawn at glEnd, as
// WebGL has it. WebGL has no quadrilaterals or polygons; GL_POLYGON is
// drawn as the fan it is, and GL_QUADS and GL_QUAD_STRIP not at all.
void LayerBegin(GLenum mode) {
    if (ContextState* s = Current()) {
        s->inPrimitive = true;
        s->begun = mode == GL_POLYGON ? GL_TRIANGLE_FAN : mode;
        s->primitive.clear();
    }
}

void LayerEnd() {
    ContextState* s = Current();
    if (!s || !s->inPrimitive) {
        return;
    }
    if (s->begun != GL_QUADS && s->begun != GL_QUAD_STRIP && !s->primitive.empty()) {
        Draw(*s, s->begun, s->primitive.data(), s->primitive.size(), nullptr, 0);
    }
    s->inPrimitive = false;
}

void LayerColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (ContextState* s = Current()) {
        s->color[0] = red;
        s->color[1] = green;
        s->color[2] = blue;
        s->color[3] = alpha;
    }
}

void LayerTexCoord2f(GLfloat s, GLfloat t) {
    if (ContextState* state = Current()) {
        state->texCoord[0] = s;
        state->texCoord[1] = t;
    }
}

void LayerVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    ContextState* s = Current();
    if (s && s->inPrimitive) {
        s->primitive.push_back(GatherVertex{x, y, z, s->texCoord[0], s->texCoord[1], s->color[0],
                                            s->color[1], s->color[2], s->color[3]});
    }
}

// The matrices.

void LayerMatrixMode(GLenum mode) {
    if (ContextState* s = Current()) {
        if (mode == GL_PROJECTION || mode == GL_MODELVIEW) {
            s->projectionMode = mode == GL_PROJECTION;
        }
    }
}

void LayerLoadIdentity() {
    if (ContextState* s = Current()) {
        CurrentMatrix(*s) = Matrix();
    }
}

void LayerTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (ContextState* s = Current()) {
        Matrix t;
        t.m[12] = x;
        t.m[13] = y;
        t.m[14] = z;
        Multiply(CurrentMatrix(*s), t);
    }
}

void LayerFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                  GLdouble zFar) {
    ContextState* s = Current();
    if (!s || zNear <= 0 || zFar <= 0 || left == right || bottom == top || zNear == zFar) {
        return; // GL_INVALID_VALUE, the matrix unchanged
    }
    Matrix f;
    f.m[0] = (GLfloat)(2 * zNear / (right - left));
    f.m[5] = (GLfloat)(2 * zNear / (top - bottom));
    f.m[8] = (GLfloat)((right + left) / (right - left));
    f.m[9] = (GLfloat)((top + bottom) / (top - bottom));
    f.m[10] = (GLfloat)(-(zFar + zNear) / (zFar - zNear));
    f.m[11] = -1;
    f.m[14] = (GLfloat)(-2 * zFar * zNear / (zFar - zNear));
    f.m[15] = 0;
    Multiply(CurrentMatrix(*s), f);
}

// As GLU computes it: in double, handed to GL as floats.
void LayerPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    ContextState* s = Current();
    const double radians = fovy / 2 * M_PI / 180, deltaZ = zFar - zNear, sine = sin(radians);
    if (!s || deltaZ == 0 || sine == 0 || aspect == 0) {
        return; // GLU leaves the matrix alone
    }
    const double cotangent = cos(radians) / sine;
    Matrix p;
    p.m[0] = (GLfloat)(cotangent / aspect);
    p.m[5] = (GLfloat)cotangent;
    p.m[10] = (GLfloat)(-(zFar + zNear) / deltaZ);
    p.m[11] = -1;
    p.m[14] = (GLfloat)(-2 * zNear * zFar / deltaZ);
    p.m[15] = 0;
    Multiply(CurrentMatrix(*s), p);
}

namespace {

// Texturing is this layer's; every other capability is WebGL's.
void SetCapability(GLenum cap, bool on) {
    if (!LayerTakesCalls()) {
        return;
    }
    if (cap == GL_TEXTURE_2D) {
        Current()->texture2D = on;
    } else if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

} // namespace

void LayerEnable(GLenum cap) {
    SetCapability(cap, true);
}

void LayerDisable(GLenum cap) {
    SetCapability(cap, false);
}

GLboolean LayerIsEnabled(GLenum cap) {
    if (!LayerTakesCalls()) {
        return GL_FALSE;
    }
    return cap == GL_TEXTURE_2D ? (GLboolean)Current()->texture2D : glIsEnabled(cap);
}

void LayerClearDepth(GLclampd depth) {
    if (LayerTakesCalls()) {
        glClearDepthf((GLclampf)depth);
    }
}

// WebGL shades smoothly and always corrects perspective; it has neither
// call.
void LayerShadeModel(GLenum) {}
void LayerHint(GLenum, GLenum) {}

// Internal format 2 (luminance and alpha from RGB data) has no WebGL
// equivalent: the upload becomes luminance-alpha data, luminance from red,
// alpha opaque, which is what the desktop GL stores for it.
void LayerTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type,
                     const GLvoid* pixels) {
    if (!LayerTakesCalls()) {
        return;
    }
    if (internalFormat == 2 && format == GL_RGB && type == GL_UNSIGNED_BYTE && pixels) {
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        const size_t inRow = ((size_t)width * 3 + alignment - 1) / alignment * alignment;
        std::vector<unsigned char> la((size_t)width * height * 2);
        const unsigned char* in = (const unsigned char*)pixels;
        for (GLsizei y = 0; y < height; y++) {
            for (GLsizei x = 0; x < width; x++) {
                la[((size_t)y * width + x) * 2] = in[y * inRow + x * 3];
                la[((size_t)y * width + x) * 2 + 1] = 255;
            }
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(target, level, GL_LUMINANCE_ALPHA, width, height, border, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, la.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return;
    }
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
