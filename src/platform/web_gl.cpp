// The browser's immediate mode: strips gathered into one triangle array
// (see web_gl.h).
#define WEB_GL_REAL
#include "platform/gl.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <vector>

namespace {

// The GL emulation copies a draw's vertices through a buffer of its own
// (8 MB, set at link time): draw the gathered triangles in batches well
// inside it. A frame of 12000 strips is 72000 vertices, one batch.
const size_t kBatchVertices = 96000;

std::vector<WebGLVertex> g_triangles; // waiting to be drawn
std::vector<WebGLVertex> g_strip;     // the strip being specified
GLenum g_mode = 0;                    // inside glBegin: its mode, else 0
bool g_passThrough = false;           // a glBegin of another mode goes to GL as is
GLfloat g_color[4] = {1, 1, 1, 1};
GLfloat g_texCoord[2] = {0, 0};
double g_drawSeconds = 0; // in the GL emulation's draw calls, for the benchmark

} // namespace

void WebGLDrawTriangles(const WebGLVertex* vertices, size_t count) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(WebGLVertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(WebGLVertex), &vertices[0].s);
    glColorPointer(4, GL_FLOAT, sizeof(WebGLVertex), &vertices[0].r);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void WebGLFlush() {
    if (g_triangles.empty()) {
        return;
    }
    const double start = emscripten_get_now();
    WebGLDrawTriangles(g_triangles.data(), g_triangles.size());
    g_drawSeconds += (emscripten_get_now() - start) / 1000;
    g_triangles.clear();
}

double WebGLDrawSeconds() {
    return g_drawSeconds;
}

bool WebGLReady() {
    WebGLFlush();
    return emscripten_webgl_get_current_context() != 0;
}

void WebGLColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    g_color[0] = red;
    g_color[1] = green;
    g_color[2] = blue;
    g_color[3] = alpha;
    if (g_passThrough) {
        glColor4f(red, green, blue, alpha);
    }
}

void WebGLBegin(GLenum mode) {
    if (mode != GL_TRIANGLE_STRIP) {
        WebGLFlush();
        g_passThrough = true;
        glColor4f(g_color[0], g_color[1], g_color[2], g_color[3]);
        glBegin(mode);
        return;
    }
    g_mode = mode;
    g_strip.clear();
}

void WebGLTexCoord2d(GLdouble s, GLdouble t) {
    g_texCoord[0] = (GLfloat)s;
    g_texCoord[1] = (GLfloat)t;
    if (g_passThrough) {
        glTexCoord2f(g_texCoord[0], g_texCoord[1]);
    }
}

void WebGLVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (g_passThrough) {
        glVertex3f(x, y, z);
        return;
    }
    if (g_mode) {
        g_strip.push_back(WebGLVertex{x, y, z, g_texCoord[0], g_texCoord[1], g_color[0], g_color[1],
                                      g_color[2], g_color[3]});
    }
}

void WebGLEnd() {
    if (g_passThrough) {
        glEnd();
        g_passThrough = false;
        return;
    }
    // A strip of n vertices is n - 2 triangles, every other one turned
    // round so that all keep the strip's winding.
    for (size_t i = 0; i + 2 < g_strip.size(); i++) {
        const bool odd = i & 1;
        g_triangles.push_back(g_strip[odd ? i + 1 : i]);
        g_triangles.push_back(g_strip[odd ? i : i + 1]);
        g_triangles.push_back(g_strip[i + 2]);
    }
    g_mode = 0;
    if (g_triangles.size() >= kBatchVertices) {
        WebGLFlush();
    }
}

void WebGLTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels) {
    if (!WebGLReady()) {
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
