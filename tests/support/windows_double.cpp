// The window system the Windows test build runs the program on: there
// <windows.h> defines the handles, so the core (src/platform/core/)
// cannot be built, and this double of it stands in, linked ahead of the
// system's functions. It keeps what the core keeps and sends the messages
// the core sends (the first WM_SIZE while a window is made, WM_ACTIVATE
// when it is shown, a close request destroying the window), with the
// core's nominal frame; the calls are recorded as on Linux (recorder.h).
#include "platform/core/core_keys.h"
#include "support/recorder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

using namespace recorder::backend;

namespace {

// The procedure is copied from the class when the window is made; the class name is kept so that
// UnregisterClassA can tell which classes are in use.
struct Window {
    WNDPROC proc;
    std::string className;
};

// Everything the double holds, in one record.
struct State {
    // The WNDCLASSA is copied shallowly: the strings it points to remain the caller's.
    std::map<std::string, WNDCLASSA> classes;
    std::map<int, Window> windows; // by id
    // Ids of the windows whose rendering context exists. Destroy leaves them alone, so a context
    // can still be deleted after its window is gone.
    std::set<int> contexts;
    // Starts at 1 because 0 stands for "no window" in WindowId, DcId and focus. Ids are not reused
    // before ResetWindows.
    int nextId = 1;
    int focus = 0;
    int cursor = 0;
    std::deque<MSG> queue;
};
State g;

// Only their addresses are used, as distinct non-null handles.
int g_moduleTag, g_iconTag, g_cursorTag;

// Handles are numbers in disguise; the ranges keep the kinds apart.
HWND WindowHandle(int id) {
    // Window 1 is 0x1001, its device context 0x2001 and its rendering context 0x3001; the kinds
    // stay apart while ids are below 0x1000.
    return (HWND)(uintptr_t)(0x1000 + id);
}
HDC DcHandle(int id) {
    return (HDC)(uintptr_t)(0x2000 + id);
}
HGLRC RcHandle(int id) {
    return (HGLRC)(uintptr_t)(0x3000 + id);
}
// Gives 0 for null, for a destroyed window and for a handle of another kind, so callers need this
// one check.
int WindowId(HWND w) {
    const int id = (int)((uintptr_t)w - 0x1000);
    return g.windows.count(id) ? id : 0;
}
// A device context is valid exactly as long as its window lives; ReleaseDC does not end it.
int DcId(HDC dc) {
    const int id = (int)((uintptr_t)dc - 0x2000);
    return g.windows.count(id) ? id : 0;
}

// Only the fields the program reads; the system's MSG has more.
MSG Message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = w;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Ids only grow and the map is sorted by them, so the last entry is the newest window still alive.
HWND NewestWindow() {
    return g.windows.empty() ? nullptr : WindowHandle(g.windows.rbegin()->first);
}

// The core's nominal frame: a 4-pixel border, a 23-pixel caption.
RECT Frame(DWORD style) {
    RECT f = {0, 0, 0, 0};
    if (style & (WS_CAPTION | WS_THICKFRAME)) {
        f.left = f.right = f.bottom = f.top = 4;
    }
    // WS_CAPTION is two bits, one of them WS_BORDER, so the caption needs both while the border
    // above needs any one. WS_OVERLAPPEDWINDOW gives 4 left, right and bottom, and 27 on top.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.top += 23;
    }
    return f;
}

// Drops the window's queued messages too, so none is retrieved for a dead handle; WM_QUIT has no
// window and stays. The window procedure is not told.
void Destroy(int id) {
    g.windows.erase(id);
    g.queue.erase(std::remove_if(g.queue.begin(), g.queue.end(),
                                 [id](const MSG& m) { return m.hwnd == WindowHandle(id); }),
                  g.queue.end());
    if (g.focus == id) {
        g.focus = 0;
    }
}

} // namespace

namespace recorder {
namespace backend {

void ResetWindows() {
    g = State{};
}
int CursorCount() {
    return g.cursor;
}
int LiveWindows() {
    return (int)g.windows.size();
}
bool ClassRegistered(const char* name) {
    return g.classes.count(name) != 0;
}

} // namespace backend
} // namespace recorder

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    // Qualified, because the logging function shares its name with the one being defined. Its
    // result is ignored, so a failure the test asks for does not change the answer here.
    recorder::backend::GetModuleHandleA(name);
    HMODULE module = name ? nullptr : (HMODULE)&g_moduleTag;
    Loaded(module, nullptr, nullptr);
    return module;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    recorder::backend::LoadIconA(instance, name);
    Loaded(nullptr, (HICON)&g_iconTag, nullptr);
    return (HICON)&g_iconTag;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    recorder::backend::LoadCursorA(instance, name);
    Loaded(nullptr, nullptr, (HCURSOR)&g_cursorTag);
    return (HCURSOR)&g_cursorTag;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    // The recorder is called first, so the call is logged and counted even when the double itself
    // refuses it, here for a name already registered.
    if (!recorder::backend::RegisterClassA(wc) || g.classes.count(wc->lpszClassName)) {
        return 0;
    }
    g.classes[wc->lpszClassName] = *wc;
    return 1;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    if (!recorder::backend::UnregisterClassA(className, instance) || !g.classes.count(className)) {
        return FALSE;
    }
    // A class stays registered while a window made from it is alive.
    for (const auto& w : g.windows) {
        if (w.second.className == className) {
            return FALSE;
        }
    }
    g.classes.erase(className);
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    recorder::backend::AdjustWindowRectEx(rect, style, menu, exStyle);
    // Grows the client rectangle outwards: 0,0,800,600 with WS_OVERLAPPEDWINDOW becomes
    // -4,-27,804,604, which is 808 by 631.
    const RECT f = Frame(style);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, void* param) {
    auto cls = g.classes.find(className);
    if (!recorder::backend::CreateWindowExA(exStyle, className, title, style, x, y, width, height,
                                            parent, menu, instance, param) ||
        cls == g.classes.end()) {
        return nullptr;
    }
    const int id = g.nextId++;
    // The window must be in the map and its handles named before WM_SIZE goes out below: the
    // procedure may already use the handle, and its calls are logged by these names.
    g.windows[id] = Window{cls->second.lpfnWndProc, className};
    HWND w = WindowHandle(id);
    Name(w, "#" + std::to_string(id));
    Name(DcHandle(id), "dc#" + std::to_string(id));
    Name(RcHandle(id), "rc#" + std::to_string(id));
    const RECT f = Frame(style);
    // Undoes AdjustWindowRectEx: 808 by 631 gives back 800 by 600.
    const int clientWidth = width - (int)(f.left + f.right);
    const int clientHeight = height - (int)(f.top + f.bottom);
    // Sent directly, before the caller has the returned handle. Width goes in the low word and
    // height in the high one, each at least 1: 800 by 600 is 0x02580320.
    g.windows[id].proc(w, WM_SIZE, SIZE_RESTORED,
                       (LPARAM)((clientWidth > 1 ? clientWidth : 1) & 0xffff) |
                           (LPARAM)((clientHeight > 1 ? clientHeight : 1) & 0xffff) << 16);
    return w;
}

BOOL WINAPI DestroyWindow(HWND w) {
    const int id = WindowId(w);
    if (!recorder::backend::DestroyWindow(w) || !id) {
        return FALSE;
    }
    Destroy(id);
    return TRUE;
}

HDC WINAPI GetDC(HWND w) {
    const int id = WindowId(w);
    return recorder::backend::GetDC(w) && id ? DcHandle(id) : nullptr;
}

int WINAPI ReleaseDC(HWND w, HDC dc) {
    const int id = WindowId(w);
    // Succeeds only when the device context belongs to this very window.
    return recorder::backend::ReleaseDC(w, dc) && id && DcId(dc) == id ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    return recorder::backend::ChoosePixelFormat(dc, pfd) && DcId(dc) ? 1 : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
    return recorder::backend::SetPixelFormat(dc, format, pfd) && DcId(dc) ? TRUE : FALSE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    const int id = DcId(dc);
    if (!recorder::backend::wglCreateContext(dc) || !id) {
        return nullptr;
    }
    g.contexts.insert(id);
    return RcHandle(id);
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC rc) {
    // The handles are not checked, so releasing with null succeeds as well; no OpenGL context is
    // touched.
    return recorder::backend::wglMakeCurrent(dc, rc) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC rc) {
    const int id = (int)((uintptr_t)rc - 0x3000);
    // Checked against the contexts, not the windows, so a second deletion fails but one after
    // DestroyWindow works.
    if (!recorder::backend::wglDeleteContext(rc) || !g.contexts.count(id)) {
        return FALSE;
    }
    g.contexts.erase(id);
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    return recorder::backend::SwapBuffers(dc) && DcId(dc) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND w, int command) {
    const int id = WindowId(w);
    if (!recorder::backend::ShowWindow(w, command) || !id) {
        return FALSE;
    }
    g.windows[id].proc(w, WM_ACTIVATE, WA_ACTIVE, 0);
    // ShowWindow's result tells whether the window was visible before, not whether the call
    // succeeded.
    return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND w) {
    return recorder::backend::SetForegroundWindow(w) && WindowId(w) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND w) {
    if (!recorder::backend::SetFocus(w) || !WindowId(w)) {
        return nullptr;
    }
    // Null means either failure or that no window had the focus before.
    HWND previous = g.focus ? WindowHandle(g.focus) : nullptr;
    g.focus = WindowId(w);
    return previous;
}

HWND WINAPI GetFocus(void) {
    return g.focus ? WindowHandle(g.focus) : nullptr;
}

int WINAPI ShowCursor(BOOL show) {
    recorder::backend::ShowCursor(show);
    g.cursor += show ? 1 : -1;
    return g.cursor;
}

// The window and message filters are ignored: whatever is first in the queue is returned.
BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    for (const Scheduled& m : DueMessages()) {
        if (m.lParam & kLateReport) {
            continue; // Windows reports a release when it happens
        }
        // The target is chosen on delivery, not when the test scheduled the message, so it is the
        // window that is newest by then.
        HWND target = m.message == WM_QUIT ? nullptr : NewestWindow();
        g.queue.push_back(Message(target, m.message, m.wParam, m.lParam));
    }
    // Checked only with an empty queue, so messages already due are handed out before the forced
    // WM_QUIT.
    if (g.queue.empty() && IdleCount() >= kIdleLimit) {
        g.queue.push_back(Message(nullptr, WM_QUIT, 0xDEAD, 0));
    }
    if (g.queue.empty()) {
        // A pass counts as idle only when nothing is returned; this advances the schedule that
        // DueMessages reads.
        Idle();
        return FALSE;
    }
    *msg = g.queue.front();
    // Without PM_REMOVE the message stays in front, and the next call returns it again.
    if (remove & PM_REMOVE) {
        g.queue.pop_front();
    }
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const unsigned c = CharacterFor((UINT)msg->wParam, false, true);
        if (c) {
            // Put in front so that the character follows its key-down at once, ahead of a key-up
            // already queued.
            g.queue.push_front(Message(msg->hwnd, WM_CHAR, c, msg->lParam));
        }
    }
    return msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    const int id = WindowId(msg->hwnd);
    // A message without a living window, such as WM_QUIT, reaches no procedure and yields 0.
    return id ? g.windows[id].proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    recorder::backend::PostQuitMessage(exitCode);
    // Goes to the back, so messages queued earlier are still retrieved before the loop sees the
    // quit.
    g.queue.push_back(Message(nullptr, WM_QUIT, (WPARAM)exitCode, 0));
}

LRESULT WINAPI DefWindowProcA(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    recorder::backend::DefWindowProcA(w, message, wParam, lParam);
    if (message == WM_CLOSE && WindowId(w)) {
        // Destroys the window without going through DestroyWindow, so the log shows no call the
        // program did not make.
        Destroy(WindowId(w));
    }
    return 0;
}
