// What the bitmap loader says of a file that does not decode, wherever the
// file came from (aux_dib.cpp, and the browser's web/web_dib.cpp).
#pragma once

#include "dib/dib.h"

// The message for a decoding's result; null for DIB_OK.
const char* DibResultText(DibResult result);
