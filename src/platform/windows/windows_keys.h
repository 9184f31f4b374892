// The key rule the other layers keep (core_keys.h), on Windows: a key's
// release that comes before a frame has shown its press waits for the
// next frame.
#pragma once

#include "platform/win32.h"

// The virtual-key code the program is handed for a key message's `vk`
// and `lParam`: the keypad's own key where Windows reports the keypad with
// NumLock off as navigation keys, and where the main block's W A S D and
// = - stand in for the keypad's gravity and speed keys (by their place,
// whatever the layout); `vk` itself for every other key.
WPARAM WindowsKeyFor(WPARAM vk, LPARAM lParam);

// A frame is being shown on the device context `shown` (SwapBuffers calls
// it): the keys down now have been seen, and the releases that waited for
// it are handed out next; those whose window has gone go to the window of
// `shown`.
void WindowsKeysFramed(HDC shown);
