// OpenGL 1.1 and GLU, after the window-system header that Windows' GL
// headers need in front of them; immediate mode gathered into arrays
// (core_gl.h) unless built with FOUNTAIN_IMMEDIATE.
#pragma once

#include "platform/win32.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/core/core_gl.h"
