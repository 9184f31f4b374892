// The key rule the other layers keep (core_keys.h), on Windows: a key's
// release that comes before a frame has shown its press waits for the
// next frame.
#pragma once

#include "platform/win32.h"

// A frame is being shown on the device context `shown` (SwapBuffers calls
// it): the keys down now have been seen, and the releases that waited for
// it are handed out next; those whose window has gone go to the window of
// `shown`.
void WindowsKeysFramed(HDC shown);
