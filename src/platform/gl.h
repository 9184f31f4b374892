// OpenGL 1.1 and GLU, after the window-system header that Windows' GL
// headers need in front of them. In the browser, the immediate-mode calls
// are gathered into arrays first (web_gl.h).
#pragma once

#include "platform/win32.h"

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __EMSCRIPTEN__
#include "platform/web_gl.h"
#endif
