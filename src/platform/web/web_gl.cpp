// The browser's forms of the GL calls WebGL lacks or takes otherwise (the
// WEB lines of gl_calls.def), and whether GL calls may be made at all.
#define GATHER_GL_REAL
#include "platform/gl.h"

#include <emscripten/html5.h>

#include <vector>

// WebGL throws where the desktop's GL does nothing: without a context.
bool GatherContextCurrent() {
    return emscripten_webgl_get_current_context() != 0;
}

// WebGL shades smoothly and always corrects perspective; it has neither
// call, and the emulation complains of both.
void WrappedShadeModel(GLenum) {
    GatherFlush();
}
void WrappedHint(GLenum, GLenum) {
    GatherFlush();
}

// Internal format 2 (luminance and alpha from RGB data) has no WebGL
// equivalent: the upload becomes luminance-alpha data, luminance from red,
// alpha opaque, which is what the desktop GL stores for it.
void WrappedTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                       GLsizei height, GLint border, GLenum format, GLenum type,
                       const GLvoid* pixels) {
    if (!GatherFlushBeforeCall()) {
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
