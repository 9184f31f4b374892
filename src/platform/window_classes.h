// What the SDL and browser layers share of the window system: the window
// class table, the nominal window frame, the stock handles, and the
// packing of message parameters.
#pragma once

#include "platform/win32.h"

// The registered class of that name, or null.
const WNDCLASSA* FindWindowClass(const char* name);

// Whether any window of the class exists; each layer defines it over its
// own windows. A class in use cannot be unregistered.
bool WindowClassInUse(const char* name);

// The frame Windows would draw around a client area: a border on every
// side of a sizeable or captioned window, a caption bar above. The values
// are nominal; what counts is that AdjustWindowRectEx and CreateWindowExA
// agree, so the client area comes out exactly as asked.
RECT NominalFrame(DWORD style);

WPARAM MakeWParam(unsigned low, unsigned high);
LPARAM MakeLParam(unsigned low, unsigned high);
