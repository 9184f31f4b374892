// The core's native hooks with no window system under them: each records
// itself (NativeCalls), can be made to fail, and does nothing else. With
// the core above it, this is the window system the shell's tests run on.
#include "platform/core/core.h"
#include "support/recorder.h"

#include <cassert>

struct NativeWindow {};

// A context: its handle is the record's address (the handle type is the
// window system's own on Windows).
struct NullContext {
    int unused;
};

using namespace recorder::backend;

namespace {

int g_windowsMade = 0;

// A hook's record; when the test makes it fail, the reason a window
// system would give goes to the core, as the layers pass theirs on.
bool Hook(const std::string& name, const std::string& args) {
    if (NativeCall(name, args)) {
        return true;
    }
    NativeFailure(name.c_str(), "refused by the test");
    return false;
}

// The core calls a window's hooks between its NativeCreateWindow and its
// NativeDestroyWindow, and a context's after SetPixelFormat (asserted
// where the asserts are on: the sanitized build).
[[maybe_unused]] bool Made(HWND w) {
    return w && WindowRecord(w)->native;
}

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

bool NativeCreateWindow(HWND w, const char* title, DWORD style, int x, int y, int width,
                        int height) {
    const std::string name = "#" + std::to_string(g_windowsMade + 1);
    if (!Hook("NativeCreateWindow", name + " " + title + " style=" + Hex(style) +
                                        " at=" + std::to_string(x) + "," + std::to_string(y) +
                                        " client=" + Size(width, height))) {
        return false;
    }
    g_windowsMade++;
    WindowRecord(w)->native = new NativeWindow{};
    Name(w, name);
    Name(DcOf(w), "dc" + name);
    return true;
}

void NativeDestroyWindow(HWND w) {
    assert(Made(w));
    NativeCall("NativeDestroyWindow", NameOf(w));
    delete WindowRecord(w)->native;
    WindowRecord(w)->native = nullptr;
}

bool NativeShowWindow(HWND w) {
    assert(Made(w));
    NativeCall("NativeShowWindow", NameOf(w));
    return false;
}

void NativeRaiseWindow(HWND w) {
    assert(Made(w));
    NativeCall("NativeRaiseWindow", NameOf(w));
}

void NativeFocusWindow(HWND w) {
    assert(Made(w));
    NativeCall("NativeFocusWindow", NameOf(w));
}

void NativeShowCursor(bool visible) {
    NativeCall("NativeShowCursor", visible ? "shown" : "hidden");
}

int NativeChoosePixelFormat(const PIXELFORMATDESCRIPTOR&) {
    return Hook("NativeChoosePixelFormat", "") ? 1 : 0;
}

int NativePixelFormatCount() {
    return 1;
}

bool NativeSetPixelFormat(HWND w, int format) {
    assert(Made(w) && WindowRecord(w)->pixelFormat == 0);
    return Hook("NativeSetPixelFormat", NameOf(w) + "," + std::to_string(format));
}

HGLRC NativeCreateContext(HWND w) {
    assert(Made(w) && WindowRecord(w)->pixelFormat != 0);
    if (!Hook("NativeCreateContext", NameOf(w))) {
        return nullptr;
    }
    HGLRC rc = reinterpret_cast<HGLRC>(new NullContext{0});
    // Named after the window's device context, as a context is made for it.
    const std::string dc = NameOf(DcOf(w));
    Name(rc, "rc" + dc.substr(2));
    return rc;
}

bool NativeMakeCurrent(HWND w, HGLRC rc) {
    assert(!w == !rc && (!w || (Made(w) && WindowRecord(w)->pixelFormat != 0)));
    return Hook("NativeMakeCurrent", NameOf(w) + "," + NameOf(rc));
}

void NativeDeleteContext(HGLRC rc) {
    NativeCall("NativeDeleteContext", NameOf(rc));
    delete reinterpret_cast<NullContext*>(rc);
}

void NativeSwapBuffers(HWND w) {
    assert(Made(w));
    NativeCall("NativeSwapBuffers", NameOf(w));
}

void NativeKeyState(bool* shift, bool* numLock) {
    *shift = false;
    *numLock = true;
}

// The layer's own message pump: what the test scheduled, delivered as a
// layer delivers it, then the core's queue.
BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    for (const Scheduled& m : DueMessages()) {
        HWND newest = core.windows.empty() ? nullptr : core.windows.back();
        if (m.message == WM_QUIT) {
            Post(nullptr, WM_QUIT, m.wParam, m.lParam);
        } else if (m.message == WM_KEYUP && (m.lParam & kToldMeanwhile)) {
            PostKeyReleasedMeanwhile(newest, (UINT)m.wParam);
        } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
            PostKey(newest, m.message == WM_KEYDOWN, (UINT)m.wParam,
                    m.message == WM_KEYDOWN && (m.lParam & (1 << 30)) != 0);
        } else {
            Post(newest, m.message, m.wParam, m.lParam);
        }
    }
    if (core.queue.empty() && IdleCount() >= kIdleLimit) {
        Post(nullptr, WM_QUIT, 0xDEAD, 0);
    }
    if (!NextMessage(msg, remove)) {
        Idle();
        return FALSE;
    }
    return TRUE;
}

namespace recorder {
namespace backend {

void ResetWindows() {
    CoreReset();
    g_windowsMade = 0;
}

int CursorCount() {
    return core.cursorCount;
}

int LiveWindows() {
    return (int)core.windows.size();
}

bool ClassRegistered(const char* name) {
    return FindWindowClass(name) != nullptr;
}

} // namespace backend
} // namespace recorder
