// A recording stand-in for the window-system layer, for tests of the code
// above it. It keeps the same state a window system would (classes,
// windows, the display mode, the cursor counter, the message queue), writes
// every call with its arguments to a log, answers message boxes from a
// script and fails any operation on request. It touches no display and no
// OpenGL: a test that wants GL makes its own context current.
#pragma once

#include "platform/win32.h"

#include <functional>
#include <string>
#include <vector>

namespace platform_double {

// Forgets everything: windows, classes, mode, cursor, queue, log, scripts.
void Reset();

// Every call so far, formatted as "Name(arguments)".
const std::vector<std::string>& Calls();
// The calls whose name is one of `names`, in order.
std::vector<std::string> CallsNamed(const std::vector<std::string>& names);

// Makes the n-th call (counted from Reset, from 1) of an operation fail.
void FailCall(const std::string& name, int nth = 1);

// Answers for the next message boxes, in order; once they run out, a box
// answers with its first button (IDOK or IDYES).
void AnswerMessageBoxes(const std::vector<int>& answers);

// Whether ChangeDisplaySettingsA finds the requested mode (default: yes).
void OfferFullscreen(bool offered);

// Queues a message for the newest window, to be retrieved after `idlePasses`
// calls of PeekMessageA have found the queue empty. WM_QUIT goes to no
// window and ends the main loop.
void ScheduleMessage(int idlePasses, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Called with the number of idle passes so far each time PeekMessageA finds
// nothing to return.
void OnIdle(std::function<void(int)> hook);

int IdlePasses();
bool ModeInForce();
int CursorCount();
int LiveWindows();
bool ClassRegistered(const char* name);
// The pixel-format request ChoosePixelFormat last saw.
PIXELFORMATDESCRIPTOR LastPixelFormatRequest();
// The window procedure registered for the class, for calling it directly.
WNDPROC ClassProcedure(const char* name);

} // namespace platform_double
