// The toolkit's bitmap loader, as the program calls it.
#pragma once

#include "dib/dib.h"

// Loads a BMP file. On failure shows one message box (caption "Error",
// owned by the focused window) and returns null.
RgbImage* auxDIBImageLoadA(const char* path);
