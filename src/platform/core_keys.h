// The characters keys type, shared by every layer (the test double too).
#pragma once

#include "platform/win32.h"

// The character a key types, as TranslateMessage reports it in WM_CHAR,
// or 0 for keys that type none.
unsigned CharacterFor(UINT vk, bool shift, bool numLock);
