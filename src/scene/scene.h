// The particle texture and the fixed rendering state of a fresh context.
#pragma once

#include "platform/aux_dib.h"

#include <cstdint>

// texture[0] names the particle texture of the current rendering context.
extern uint32_t texture[1];

// Reads a bitmap file; null when the path is null or the file cannot be
// opened (silently) or read (the loader says why).
RgbImage* LoadBMP(const char* path);

// Makes texture[0] from "Data/Particle.bmp". True when the bitmap was
// loaded and handed to OpenGL.
int LoadGLTextures();

// Loads the texture, sets the rendering state every frame relies on and
// seeds the pool. False when the bitmap could not be loaded.
int InitGL();

// Fits the viewport and the 35-degree perspective to a client area.
void ReSizeGLScene(int width, int height);
