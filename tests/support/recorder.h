// The window system the tests run the program on, recording: every call
// the program makes is written to a log with its arguments, message boxes
// are answered from a script, any call can be made to fail, and messages
// are delivered at chosen idle passes of the main loop. It touches no
// display and no OpenGL: a test that wants GL makes its own context
// current (gl_context.h).
//
// The calls go on to the real core (src/platform/core/) over a backend
// whose native hooks record too (null_backend.cpp), on Linux and in the
// Windows test build alike.
#pragma once

#include "platform/win32.h"

#include <functional>
#include <string>
#include <vector>

namespace recorder {

// Forgets everything: windows, classes, mode, cursor, queue, logs, scripts.
void Reset();

// Every call of the program so far, formatted as "Name(arguments)";
// windows, device contexts and rendering contexts are named "#1", "dc#1",
// "rc#1" in the order the windows were made.
const std::vector<std::string>& Calls();
// The calls whose name is one of `names`, in order.
std::vector<std::string> CallsNamed(const std::vector<std::string>& names);
// The native hooks the core called (Linux only), formatted the same way.
const std::vector<std::string>& NativeCalls();

// Makes the n-th call (counted from Reset, from 1) of an operation, or of
// a native hook (by its name), fail.
void FailCall(const std::string& name, int nth = 1);

// Answers for the next message boxes, in order; once they run out, a box
// answers with its first button (IDOK or IDYES).
void AnswerMessageBoxes(const std::vector<int>& answers);

// Whether ChangeDisplaySettingsA finds the requested mode (default: yes).
void OfferFullscreen(bool offered);

// Queues a message for the newest window, to be retrieved after `idlePasses`
// calls of PeekMessageA have found the queue empty. WM_QUIT goes to no
// window and ends the main loop. Key messages come as the window system
// delivers them (on Linux through the core's key rules).
void ScheduleMessage(int idlePasses, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// A key-up that the window system reports late, at `reportedAt`, after
// keys pressed since; a layer that knows of the release at `toldAt` tells
// the core then (core.h: PostKeyReleasedMeanwhile). Windows reports no key
// late: there the release comes at `toldAt` alone.
void ScheduleLateKeyUp(int toldAt, int reportedAt, UINT vk);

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

// For the backends (recorder.cpp keeps what they share).
namespace backend {

// Idle passes after which an unattended loop is stopped, so a faulty test
// fails instead of hanging.
const int kIdleLimit = 5000000;

// Marks in a scheduled key-up's lParam (ScheduleLateKeyUp).
const LPARAM kToldMeanwhile = (LPARAM)1 << 28;
const LPARAM kLateReport = (LPARAM)1 << 29;

struct Scheduled {
    int at;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Logs the program's call; false when the test asked this call to fail.
bool Call(const std::string& name, const std::string& args);
// The same for a native hook, in the native log.
bool NativeCall(const std::string& name, const std::string& args);
// Names a handle for the logs ("#1"); null is "NULL", one never named "?".
void Name(const void* handle, const std::string& name);
std::string NameOf(const void* handle);
std::string Hex(unsigned long v);

// The messages whose idle pass has come, taken off the schedule; and one
// pass more found nothing (the hook runs).
std::vector<Scheduled> DueMessages();
void Idle();
int IdleCount();

// The program's calls (recorded_calls.def), logged as the program made
// them; each returns false when the test asked it to fail. The backends
// call them first.
#define RECORDED(ret, name, failed, params, args) bool name params;
#define RECORDED_BY_HAND RECORDED
#include "support/recorded_calls.def"
#undef RECORDED
#undef RECORDED_BY_HAND
// What GetModuleHandleA, LoadIconA and LoadCursorA handed out, once they
// have.
void Loaded(HINSTANCE module, HICON icon, HCURSOR cursor);

// What each backend answers from its own state.
void ResetWindows();
int CursorCount();
int LiveWindows();
bool ClassRegistered(const char* name);

} // namespace backend
} // namespace recorder
