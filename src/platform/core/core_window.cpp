// The window-system calls that read the same on every window system the
// core serves; the native work is in the layer's hooks (core.h).
#include "platform/core/core.h"
#include "platform/gl.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CoreState core;

const char* const kProgramName = "particle-fountain";

namespace {

int g_moduleTag, g_iconTag, g_cursorTag;

bool KnownContext(HGLRC rc) {
    return rc && std::find(core.contexts.begin(), core.contexts.end(), rc) != core.contexts.end();
}

bool WindowClassInUse(const char* name) {
    for (HWND w : core.windows) {
        if (WindowRecord(w)->className == name) {
            return true;
        }
    }
    return false;
}

// A message with the fields the program reads; Windows' MSG has more
// (the time, the cursor's place), left zero.
MSG Message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = w;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

} // namespace

bool KnownWindow(HWND w) {
    return w && std::find(core.windows.begin(), core.windows.end(), w) != core.windows.end();
}

HWND WindowOfDC(HDC dc) {
    for (HWND w : core.windows) {
        if (DcOf(w) == dc) {
            return w;
        }
    }
    return nullptr;
}

// The layers' entry points check what they are given where the asserts
// are on (the sanitized build): a window the core knows, or none for the
// thread's own messages and keys that came with no window; a key code of
// the 256 the key tables hold.
void Post(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    assert(!w || KnownWindow(w));
    core.queue.push_back(Message(w, message, wParam, lParam));
}

void NativeFailure(const char* call, const char* reason) {
    const char* asked = getenv("PARTICLE_FOUNTAIN_DEBUG");
    if (asked && *asked && strcmp(asked, "0") != 0) {
        fprintf(stderr, "%s: %s failed: %s\n", kProgramName, call,
                reason && *reason ? reason : "no reason given");
    }
}

void PostActivate(HWND w, bool active, bool minimized) {
    assert(KnownWindow(w));
    const WPARAM activation = MakeWParam(active ? WA_ACTIVE : WA_INACTIVE, minimized);
    CoreWindow* record = WindowRecord(w);
    if (record->activation != activation) {
        record->activation = activation;
        Post(w, WM_ACTIVATE, activation, 0);
    }
}

namespace {

// A key message into the queue, or behind the key-up that waits for a
// frame (see PostKey).
void QueueKey(HWND w, UINT message, WPARAM vk, LPARAM lParam) {
    const MSG m = Message(w, message, vk, lParam);
    if (KeyGatePass(core.keys, m)) {
        core.queue.push_back(m);
    }
}

// A frame of `shown` is being shown: what waited for it goes into the
// queue, in order. Key messages whose window has gone go to this one.
void KeysFramed(HWND shown) {
    std::vector<MSG> passed; // allocates only when something passes
    KeyGateFramed(core.keys, &passed);
    for (MSG& m : passed) {
        if (!m.hwnd) {
            m.hwnd = shown;
        }
        core.queue.push_back(m);
    }
}

} // namespace

void PostKey(HWND w, bool down, UINT vk, bool repeat, unsigned scanCode) {
    assert(vk < 256 && (!w || KnownWindow(w)));
    vk &= 0xff;
    if (core.releasedEarly[vk]) {
        core.releasedEarly[vk] = false;
        if (!down) {
            return; // told already
        }
    }
    LPARAM lParam = 1 | (LPARAM)(scanCode & 0xff) << 16;
    if (!down) {
        lParam |= (LPARAM)3 << 30;
    } else if (repeat) {
        lParam |= (LPARAM)1 << 30;
    }
    QueueKey(w, down ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
}

void PostKeyReleasedMeanwhile(HWND w, UINT vk) {
    assert(vk < 256 && (!w || KnownWindow(w)));
    vk &= 0xff;
    // A key with messages waiting for a frame has had its key-up reported.
    if (!core.keys.down[vk] || core.releasedEarly[vk] || KeyGateHolds(core.keys, vk)) {
        return;
    }
    PostKey(w, false, vk);
    core.releasedEarly[vk] = true;
}

void ReleaseKeys(HWND w) {
    assert(!w || KnownWindow(w));
    for (UINT vk = 0; vk < 256; vk++) {
        // A key whose key-up waits for a frame has been let go already.
        if (KeyGateEndsDown(core.keys, vk)) {
            PostKey(w, false, vk);
        }
    }
}

void RequestClose() {
    if (!core.windows.empty()) {
        Post(core.windows.front(), WM_CLOSE, 0, 0);
    } else {
        PostQuitMessage(0);
    }
}

BOOL NextMessage(MSG* msg, UINT remove) {
    if (core.queue.empty()) {
        return FALSE;
    }
    *msg = core.queue.front();
    if (remove & PM_REMOVE) {
        core.queue.pop_front();
    }
    return TRUE;
}

void CoreReset() {
    while (!core.contexts.empty()) {
        wglDeleteContext(core.contexts.back());
    }
    while (!core.windows.empty()) {
        DestroyWindow(core.windows.back());
    }
    core = CoreState{};
}

// Window classes.

const WNDCLASSA* FindWindowClass(const char* name) {
    auto it = name ? core.classes.find(name) : core.classes.end();
    return it == core.classes.end() ? nullptr : &it->second;
}

RECT NominalFrame(DWORD style) {
    RECT f = {0, 0, 0, 0};
    if (style & (WS_CAPTION | WS_THICKFRAME)) {
        f.left = f.right = f.bottom = 4;
        f.top = 4;
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.top += 23;
    }
    return f;
}

WPARAM MakeWParam(unsigned low, unsigned high) {
    return (WPARAM)((low & 0xffff) | ((high & 0xffff) << 16));
}

LPARAM MakeLParam(unsigned low, unsigned high) {
    return (LPARAM)(uint32_t)((low & 0xffff) | ((high & 0xffff) << 16));
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    return name ? nullptr : (HMODULE)&g_moduleTag;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
    return (HICON)&g_iconTag;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) {
    return (HCURSOR)&g_cursorTag;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || core.classes.count(wc->lpszClassName)) {
        return 0;
    }
    auto it = core.classes.emplace(wc->lpszClassName, *wc).first;
    it->second.lpszClassName = it->first.c_str();
    return 1; // any non-zero atom; the program only tests it
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className || !core.classes.count(className) || WindowClassInUse(className)) {
        return FALSE;
    }
    core.classes.erase(className);
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
    if (!rect) {
        return FALSE;
    }
    const RECT f = NominalFrame(style);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

// Windows and device contexts.

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                            int width, int height, HWND, HMENU, HINSTANCE, void*) {
    const WNDCLASSA* cls = FindWindowClass(className);
    if (!cls) {
        return nullptr;
    }
    const RECT f = NominalFrame(style);
    const int clientWidth = std::max(1, width - (int)(f.left + f.right));
    const int clientHeight = std::max(1, height - (int)(f.top + f.bottom));
    CoreWindow* record = new CoreWindow{cls->lpfnWndProc, cls->lpszClassName, CoreDc{}, 0, nullptr};
    HWND w = WindowHandle(record);
    if (!NativeCreateWindow(w, title ? title : "", style, x + f.left, y + f.top, clientWidth,
                            clientHeight)) {
        delete record;
        return nullptr;
    }
    core.windows.push_back(w);
    // The window system sends the first size as the window is made.
    record->proc(w, WM_SIZE, SIZE_RESTORED, MakeLParam(clientWidth, clientHeight));
    return w;
}

BOOL WINAPI DestroyWindow(HWND w) {
    if (!KnownWindow(w)) {
        return FALSE;
    }
    core.windows.erase(std::find(core.windows.begin(), core.windows.end(), w));
    core.queue.erase(std::remove_if(core.queue.begin(), core.queue.end(),
                                    [w](const MSG& m) { return m.hwnd == w; }),
                     core.queue.end());
    // The key table a key-up clears is the program's, not the window's: a
    // key-up still waiting for a frame is handed to the window whose frame
    // comes next (after F1, the new one). Dropped, the key would stay down.
    for (MSG& m : core.keys.held) {
        if (m.hwnd == w) {
            m.hwnd = nullptr;
        }
    }
    if (core.focus == w) {
        core.focus = nullptr;
    }
    NativeDestroyWindow(w);
    delete WindowRecord(w);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND w, int) {
    if (!KnownWindow(w)) {
        return FALSE;
    }
    const bool wasVisible = NativeShowWindow(w);
    CoreWindow* record = WindowRecord(w);
    record->activation = MakeWParam(WA_ACTIVE, 0);
    record->proc(w, WM_ACTIVATE, record->activation, 0);
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND w) {
    if (!KnownWindow(w)) {
        return FALSE;
    }
    NativeRaiseWindow(w);
    return TRUE;
}

HWND WINAPI SetFocus(HWND w) {
    HWND previous = core.focus;
    if (!KnownWindow(w)) {
        return nullptr;
    }
    NativeFocusWindow(w);
    core.focus = w;
    return previous;
}

HWND WINAPI GetFocus(void) {
    return KnownWindow(core.focus) ? core.focus : nullptr;
}

int WINAPI ShowCursor(BOOL show) {
    core.cursorCount += show ? 1 : -1;
    NativeShowCursor(core.cursorCount >= 0);
    return core.cursorCount;
}

HDC WINAPI GetDC(HWND w) {
    return KnownWindow(w) ? DcOf(w) : nullptr;
}

int WINAPI ReleaseDC(HWND w, HDC dc) {
    return KnownWindow(w) && dc == DcOf(w) ? 1 : 0;
}

// Pixel formats and rendering contexts.

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!WindowOfDC(dc) || !pfd || pfd->nSize != sizeof(PIXELFORMATDESCRIPTOR) ||
        pfd->nVersion != 1 || pfd->iPixelType != PFD_TYPE_RGBA ||
        !(pfd->dwFlags & PFD_DRAW_TO_WINDOW) || !(pfd->dwFlags & PFD_SUPPORT_OPENGL)) {
        return 0;
    }
    return NativeChoosePixelFormat(*pfd);
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    HWND w = WindowOfDC(dc);
    if (!w || format < 1 || format > NativePixelFormatCount() ||
        WindowRecord(w)->pixelFormat != 0 || !NativeSetPixelFormat(w, format)) {
        return FALSE;
    }
    WindowRecord(w)->pixelFormat = format;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    HWND w = WindowOfDC(dc);
    if (!w || WindowRecord(w)->pixelFormat == 0) {
        return nullptr;
    }
    HGLRC rc = NativeCreateContext(w);
    if (rc) {
        core.contexts.push_back(rc);
    }
    return rc;
}

// What was gathered (core_gl.h) belongs to the context current until now:
// it is drawn before the context changes, goes or shows its frame.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC rc) {
    GatherLeaveContext();
    if (!rc) {
        return NativeMakeCurrent(nullptr, nullptr);
    }
    HWND w = WindowOfDC(dc);
    if (!w || WindowRecord(w)->pixelFormat == 0 || !KnownContext(rc)) {
        return FALSE;
    }
    if (!NativeMakeCurrent(w, rc)) {
        return FALSE;
    }
    GatherContextChanged();
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC rc) {
    if (!KnownContext(rc)) {
        return FALSE;
    }
    GatherLeaveContext();
    core.contexts.erase(std::find(core.contexts.begin(), core.contexts.end(), rc));
    GatherContextDeleted(rc);
    NativeDeleteContext(rc);
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    HWND w = WindowOfDC(dc);
    if (!w) {
        return FALSE;
    }
    GatherFlush();
    // Before the layer shows the frame: keys that come while it does (the
    // browser's events come then) have not been seen by this one.
    KeysFramed(w);
    NativeSwapBuffers(w);
    return TRUE;
}

// Messages.

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN) {
        bool shift = false, numLock = true;
        NativeKeyState(&shift, &numLock);
        const unsigned c = CharacterFor((UINT)msg->wParam, shift, numLock);
        if (c) {
            // The character is the next message retrieved, as on Win32.
            core.queue.push_front(Message(msg->hwnd, WM_CHAR, c, msg->lParam));
        }
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !KnownWindow(msg->hwnd)) {
        return 0;
    }
    return WindowRecord(msg->hwnd)->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    Post(nullptr, WM_QUIT, (WPARAM)exitCode, 0);
}

LRESULT WINAPI DefWindowProcA(HWND w, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyWindow(w);
    }
    return 0;
}
