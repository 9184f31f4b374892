// The core that the SDL and browser layers share: window records, the
// message queue and its dispatch, device contexts, focus, the cursor
// counter, the window class table and the character table. What differs
// between window systems is behind the Native* hooks, which each layer
// defines (and the tests' recording backend, tests/support); the core
// calls them only with a window or context it knows.
#pragma once

#include "platform/core/core_keys.h"
#include "platform/win32.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

// A window's native part, defined by each layer.
struct NativeWindow;

// A window as the core keeps it. Its handle is the record's address, and
// its device context's handle the address of `dc` in it: the handle types
// are the window system's own where the tests run the core on Windows, so
// the core converts rather than defining them.
struct CoreDc {
    int unused;
};
struct CoreWindow {
    WNDPROC proc;
    std::string className;
    CoreDc dc;
    int pixelFormat; // 0 until SetPixelFormat
    NativeWindow* native;
    // The activation the program was last told of (WM_ACTIVATE's wParam).
    WPARAM activation = ~(WPARAM)0;
};
inline CoreWindow* WindowRecord(HWND w) {
    return reinterpret_cast<CoreWindow*>(w);
}
inline HWND WindowHandle(CoreWindow* record) {
    return reinterpret_cast<HWND>(record);
}
inline HDC DcOf(HWND w) {
    return reinterpret_cast<HDC>(&WindowRecord(w)->dc);
}

// A context (HGLRC) is the layer's own: the core only keeps the list of
// them.

// Everything the core holds, in one record: reset in one assignment.
struct CoreState {
    std::map<std::string, WNDCLASSA> classes;
    std::vector<HWND> windows;
    std::vector<HGLRC> contexts;
    std::deque<MSG> queue;
    HWND focus = nullptr;
    int cursorCount = 0;
    // Keys as the queue has told them, and key messages waiting for a
    // frame (core_keys.h).
    KeyGate keys;
    // Keys let go by PostKeyReleasedMeanwhile, whose report is still to come.
    bool releasedEarly[256] = {};
};
extern CoreState core;

// Whether the core made this window and has not destroyed it.
bool KnownWindow(HWND w);
HWND WindowOfDC(HDC dc);
void Post(HWND w, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a key's press (WM_KEYDOWN; `repeat` when the key was down
// already) or release (WM_KEYUP), with the lParam Win32 gives it: repeat
// count 1, the scan code, bit 30 the previous state, bit 31 the
// transition. The program reads its key table once a frame, so a key-up
// that comes before any frame has been drawn since its key-down waits for
// the next SwapBuffers: every press, however short, is seen by one frame.
void PostKey(HWND w, bool down, UINT vk, bool repeat = false, unsigned scanCode = 0);
// Queues WM_ACTIVATE for a change of the window's activation, and nothing
// when the program was last told the same: Windows sends it once for each
// change, while the window system may report a focus the window was given
// when shown (SDL tells of X's focus some 200 ms late), or a minimise and
// a focus loss for one change. A stray message would also change the exit
// status, which is the last message's wParam.
void PostActivate(HWND w, bool active, bool minimized);
// A key-up the window system has recorded but will report only after keys
// pressed since: SDL on X11 tells of a key let go while none of the
// program's windows had the keyboard (the old one destroyed by F1, the new
// one not yet focused) only when it hands the new window the keyboard,
// after the keys that window got meanwhile. Queued now, in the order the
// keys happened, and the late report (the key's next key-up) is dropped.
void PostKeyReleasedMeanwhile(HWND w, UINT vk);
// Key-ups for every key still down, as when the window loses the keyboard.
void ReleaseKeys(HWND w);
// A close request from outside the windows (a signal, a closing page): the
// first window is asked to close, or the loop to end when there is none.
void RequestClose();
// The next message of the queue, as PeekMessageA hands it out.
BOOL NextMessage(MSG* msg, UINT remove);
// Destroys every context and window left and forgets all messages.
void CoreReset();

// The program's name, as its messages on standard error begin.
extern const char* const kProgramName;

// Why the window system refused a native call, for a user who asks: with
// PARTICLE_FOUNTAIN_DEBUG set (and not "0"), "particle-fountain: CALL
// failed: REASON" goes to standard error. The program's boxes and exit
// statuses stay as they are; only the reason is added.
void NativeFailure(const char* call, const char* reason);

// The registered class of that name, or null.
const WNDCLASSA* FindWindowClass(const char* name);

// The frame Windows would draw around a client area: a border on every
// side of a sizeable or captioned window, a caption bar above. The values
// are nominal; what counts is that AdjustWindowRectEx and CreateWindowExA
// agree, so the client area comes out exactly as asked.
RECT NominalFrame(DWORD style);

WPARAM MakeWParam(unsigned low, unsigned high);
LPARAM MakeLParam(unsigned low, unsigned high);

// The hooks. Each returns false (or null, or 0) when the window system
// refuses, and then has changed nothing.
//
// Makes the native window of `w` (still hidden) with a client area of
// `width` x `height` at (x, y); `style` as CreateWindowExA got it.
bool NativeCreateWindow(HWND w, const char* title, DWORD style, int x, int y, int width,
                        int height);
void NativeDestroyWindow(HWND w);
// Shows the window; whether it was visible before.
bool NativeShowWindow(HWND w);
void NativeRaiseWindow(HWND w);
void NativeFocusWindow(HWND w);
void NativeShowCursor(bool visible);
// The pixel format (from 1) that best meets a sound request, or 0.
int NativeChoosePixelFormat(const PIXELFORMATDESCRIPTOR& pfd);
int NativePixelFormatCount();
// Gives the window the pixel format (in range, and the window has none).
bool NativeSetPixelFormat(HWND w, int format);
// A new context for the window, not made current.
HGLRC NativeCreateContext(HWND w);
// Makes rc current on w, or no context current when rc is null.
bool NativeMakeCurrent(HWND w, HGLRC rc);
void NativeDeleteContext(HGLRC rc);
void NativeSwapBuffers(HWND w);
// The state of Shift and NumLock as the layer last heard of it, for the
// character of the key message being translated. Win32 keeps the state of
// each message; SDL and the page know only the latest.
void NativeKeyState(bool* shift, bool* numLock);
