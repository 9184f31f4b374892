// Translation of SDL keys into Win32 virtual-key codes.
#pragma once

#include "platform/win32.h"

// The virtual-key code for a key, or 0 for keys the program has no code
// for. Keypad keys are identified by position, so keypad 8 is VK_NUMPAD8
// whatever the NumLock state; letters and digits follow the layout.
UINT VirtualKeyFor(int scancode, int keycode);
