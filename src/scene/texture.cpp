#include "scene/scene.h"

#include "platform/gl.h"

#include <cstdlib>

uint32_t texture[1];

RgbImage* LoadBMP(const char* path) {
    if (!path) {
        return nullptr;
    }
    // A missing file goes to the loader too: its box then names the file
    // and the folders it was looked for in, before "Initialization
    // Failed." (which names nothing).
    return auxDIBImageLoadA(path);
}

int LoadGLTextures() {
    int status = false;
    RgbImage* image = LoadBMP("Data/Particle.bmp");
    if (image) {
        status = true;
        glGenTextures(1, &texture[0]);
        glBindTexture(GL_TEXTURE_2D, texture[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // The loader packs rows at 3 * width bytes; GL's default alignment of
        // 4 would read past the block for widths that are not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Internal format 2: luminance and alpha. The red channel becomes the
        // luminance that scales each particle's colour.
        glTexImage2D(GL_TEXTURE_2D, 0, 2, image->width, image->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     image->pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    if (image) {
        if (image->pixels) {
            free(image->pixels);
        }
        free(image);
    }
    return status;
}
