/*
 * Plays the part of the window system so that a program can be run and observed by tests. Apart
 * from GetFocus and the peek, translate and dispatch calls, each system call is logged as text
 * through Call, which also counts it by name and says whether the test asked for this one to fail.
 * Tests first arrange failures, message box answers and scheduled messages, then run the program
 * and read back the log and state. Time is counted in PeekMessageA passes that find nothing, and
 * everything is kept in the one record g, which Reset clears.
 */
#include "platform/double/double.h"

#include "platform/core_keys.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>

namespace platform_double {
namespace {

struct Window {
    int id;
    // Taken from the class at creation, so unregistering the class later leaves the window
    // working.
    WNDPROC proc;
    std::string className;
};

struct Scheduled {
    // The idle count from which the message is due.
    int at;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Idle passes after which an unattended loop is stopped, so a faulty test
// fails instead of hanging.
const int kIdleLimit = 5000000;

// Everything the double holds, in one record: Reset is one assignment.
struct State {
    std::vector<std::string> calls;
    std::map<std::string, int> callCount;
    // For each call name, which of its calls fail, counted from 1.
    std::map<std::string, std::set<int>> failures;
    std::deque<int> answers;
    bool fullscreenOffered = true;
    std::map<std::string, WNDCLASSA> classes;
    std::map<int, Window> windows; // by id
    // A context has the id of the window whose DC made it, so a window has at most one.
    std::set<int> contexts;
    int nextId = 1;
    // Zero means no window has the focus; ids start at 1.
    int focus = 0;
    bool modeInForce = false;
    int cursor = 0;
    std::deque<MSG> queue;
    std::vector<Scheduled> schedule;
    int idle = 0;
    std::function<void(int)> onIdle;
    PIXELFORMATDESCRIPTOR lastPfd = {};
};
State g;

// Only the addresses matter: distinct, non-null handles that RegisterClassA can recognise in the
// log.
int g_moduleTag, g_iconTag, g_cursorTag;

// Handles are numbers in disguise; the ranges keep the kinds apart.
HWND WindowHandle(int id) {
    // The kinds stay apart only while ids are below 0x1000.
    return (HWND)(uintptr_t)(0x1000 + id);
}
HDC DcHandle(int id) {
    return (HDC)(uintptr_t)(0x2000 + id);
}
HGLRC RcHandle(int id) {
    return (HGLRC)(uintptr_t)(0x3000 + id);
}
// Gives 0 for null, foreign or destroyed windows. Ids are not reused until Reset, so a stale
// handle cannot match a newer window.
int WindowId(HWND w) {
    const int id = (int)((uintptr_t)w - 0x1000);
    return g.windows.count(id) ? id : 0;
}
int DcId(HDC dc) {
    const int id = (int)((uintptr_t)dc - 0x2000);
    return g.windows.count(id) ? id : 0;
}

// Prints the number without looking the window up, so a destroyed window still shows its old id in
// the log.
std::string Name(HWND w) {
    return w ? "#" + std::to_string((uintptr_t)w - 0x1000) : "NULL";
}
std::string Name(HDC dc) {
    return dc ? "dc#" + std::to_string((uintptr_t)dc - 0x2000) : "NULL";
}
std::string Name(HGLRC rc) {
    return rc ? "rc#" + std::to_string((uintptr_t)rc - 0x3000) : "NULL";
}
std::string Hex(unsigned long v) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%lx", v);
    return buf;
}

// Logs the call; false when the test asked this call to fail.
bool Call(const std::string& name, const std::string& args) {
    // The log entry and the count come first, so a call made to fail is recorded too. With 2 in
    // the failures for GetDC, the first call passes and the second returns false.
    g.calls.push_back(name + "(" + args + ")");
    const int n = ++g.callCount[name];
    auto f = g.failures.find(name);
    return f == g.failures.end() || !f->second.count(n);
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

HWND NewestWindow() {
    // The map is ordered by id and ids only grow, so the last entry is the newest window still
    // alive.
    return g.windows.empty() ? nullptr : WindowHandle(g.windows.rbegin()->first);
}

} // namespace

void Reset() {
    g = State{};
}

// A reference to the live log: later calls add to it and Reset empties it, so copy it to keep it.
const std::vector<std::string>& Calls() {
    return g.calls;
}

std::vector<std::string> CallsNamed(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& c : g.calls) {
        for (const std::string& n : names) {
            // The opening parenthesis is part of the match, so a name that merely begins a longer
            // one does not match it.
            if (c.compare(0, n.size() + 1, n + "(") == 0) {
                out.push_back(c);
            }
        }
    }
    return out;
}

// nth counts from the last Reset, including calls already made. It matters only for functions that
// use Call's result; ShowCursor, for one, ignores it.
void FailCall(const std::string& name, int nth) {
    g.failures[name].insert(nth);
}

void AnswerMessageBoxes(const std::vector<int>& answers) {
    // Replaces any answers still waiting.
    g.answers.assign(answers.begin(), answers.end());
}

void OfferFullscreen(bool offered) {
    g.fullscreenOffered = offered;
}

// idlePasses is an absolute count since Reset, not a delay from now; a count already reached is
// delivered at the next PeekMessageA.
void ScheduleMessage(int idlePasses, UINT message, WPARAM wParam, LPARAM lParam) {
    g.schedule.push_back(Scheduled{idlePasses, message, wParam, lParam});
}

void OnIdle(std::function<void(int)> hook) {
    g.onIdle = std::move(hook);
}

int IdlePasses() {
    return g.idle;
}
bool ModeInForce() {
    return g.modeInForce;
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
PIXELFORMATDESCRIPTOR LastPixelFormatRequest() {
    return g.lastPfd;
}
WNDPROC ClassProcedure(const char* name) {
    auto it = g.classes.find(name);
    return it == g.classes.end() ? nullptr : it->second.lpfnWndProc;
}

} // namespace platform_double

using namespace platform_double;

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    Call("GetModuleHandleA", name ? name : "NULL");
    return name ? nullptr : (HMODULE)&g_moduleTag;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    // The name is logged as a number because the system's stock icons are small integers passed as
    // pointers.
    Call("LoadIconA", (instance ? "module," : "NULL,") + std::to_string((uintptr_t)name));
    return (HICON)&g_iconTag;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    Call("LoadCursorA", (instance ? "module," : "NULL,") + std::to_string((uintptr_t)name));
    return (HCURSOR)&g_cursorTag;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    const bool ok =
        Call("RegisterClassA",
             std::string(wc->lpszClassName) + " style=" + Hex(wc->style) + " cls=" +
                 std::to_string(wc->cbClsExtra) + " wnd=" + std::to_string(wc->cbWndExtra) +
                 " instance=" + (wc->hInstance == (HINSTANCE)&g_moduleTag ? "module" : "other") +
                 " icon=" + (wc->hIcon == (HICON)&g_iconTag ? "winlogo" : "other") +
                 " cursor=" + (wc->hCursor == (HCURSOR)&g_cursorTag ? "arrow" : "other") +
                 " brush=" + (wc->hbrBackground ? "set" : "NULL") +
                 " menu=" + (wc->lpszMenuName ? wc->lpszMenuName : "NULL") +
                 " proc=" + (wc->lpfnWndProc ? "set" : "NULL"));
    // A name already registered fails like a requested failure, so the program must unregister
    // before registering again.
    if (!ok || g.classes.count(wc->lpszClassName)) {
        return 0;
    }
    // Copies the structure only; the strings it points to remain the caller's.
    g.classes[wc->lpszClassName] = *wc;
    return 1;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    const bool ok =
        Call("UnregisterClassA", std::string(className) + "," + (instance ? "module" : "NULL"));
    if (!ok || !g.classes.count(className)) {
        return FALSE;
    }
    g.classes.erase(className);
    return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    // A null mode restores the desktop and succeeds even if a failure was requested, yet it still
    // counts towards the nth call.
    if (!mode) {
        Call("ChangeDisplaySettingsA", "NULL," + std::to_string(flags));
        g.modeInForce = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    const bool ok =
        Call("ChangeDisplaySettingsA",
             std::to_string(mode->dmPelsWidth) + "x" + std::to_string(mode->dmPelsHeight) + "x" +
                 std::to_string(mode->dmBitsPerPel) + " size=" + std::to_string(mode->dmSize) +
                 " fields=" + Hex(mode->dmFields) + " flags=" + Hex(flags));
    if (!ok || !g.fullscreenOffered) {
        return DISP_CHANGE_BADMODE;
    }
    g.modeInForce = true;
    return DISP_CHANGE_SUCCESSFUL;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    Call("AdjustWindowRectEx",
         "style=" + Hex(style) + " menu=" + std::to_string(menu) + " ex=" + Hex(exStyle));
    // A 640 by 480 client area becomes 656 by 519; a popup has no frame and keeps its size.
    if (!(style & WS_POPUP)) {
        // A sizing border all round and a caption on top.
        rect->left -= 8;
        rect->top -= 31;
        rect->right += 8;
        rect->bottom += 8;
    }
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, void* param) {
    const bool ok =
        Call("CreateWindowExA",
             "ex=" + Hex(exStyle) + " class=" + className + " title=" + title +
                 " style=" + Hex(style) + " at=" + std::to_string(x) + "," + std::to_string(y) +
                 " size=" + std::to_string(width) + "x" + std::to_string(height) +
                 " parent=" + Name(parent) + " menu=" + (menu ? "set" : "NULL") +
                 " instance=" + (instance == (HINSTANCE)&g_moduleTag ? "module" : "other") +
                 " param=" + (param ? "set" : "NULL"));
    auto cls = g.classes.find(className);
    if (!ok || cls == g.classes.end()) {
        return nullptr;
    }
    // No message is sent to the window procedure during creation, so code that waits for WM_CREATE
    // does not run.
    const int id = g.nextId++;
    g.windows[id] = Window{id, cls->second.lpfnWndProc, className};
    return WindowHandle(id);
}

BOOL WINAPI DestroyWindow(HWND w) {
    const bool ok = Call("DestroyWindow", Name(w));
    const int id = WindowId(w);
    if (!ok || !id) {
        return FALSE;
    }
    // Only the record goes: the procedure gets no WM_DESTROY, and the window's context stays until
    // wglDeleteContext.
    g.windows.erase(id);
    if (g.focus == id) {
        g.focus = 0;
    }
    return TRUE;
}

HDC WINAPI GetDC(HWND w) {
    const bool ok = Call("GetDC", Name(w));
    const int id = WindowId(w);
    return ok && id ? DcHandle(id) : nullptr;
}

int WINAPI ReleaseDC(HWND w, HDC dc) {
    const bool ok = Call("ReleaseDC", Name(w) + "," + Name(dc));
    const int id = WindowId(w);
    // The DC must belong to this very window. Nothing is used up, so releasing twice succeeds
    // twice.
    return ok && id && DcId(dc) == id ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    const bool ok = Call("ChoosePixelFormat", Name(dc));
    // Kept even when the call is made to fail, so a test can inspect the request either way.
    g.lastPfd = *pfd;
    return ok && DcId(dc) ? 1 : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    const bool ok = Call("SetPixelFormat", Name(dc) + "," + std::to_string(format));
    return ok && DcId(dc) ? TRUE : FALSE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    const bool ok = Call("wglCreateContext", Name(dc));
    const int id = DcId(dc);
    if (!ok || !id) {
        return nullptr;
    }
    g.contexts.insert(id);
    return RcHandle(id);
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC rc) {
    // The handles are logged but not checked, and which context is current is not remembered.
    return Call("wglMakeCurrent", Name(dc) + "," + Name(rc)) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC rc) {
    const bool ok = Call("wglDeleteContext", Name(rc));
    const int id = (int)((uintptr_t)rc - 0x3000);
    // Looks among the contexts, not the windows, so a context can be deleted after its window; a
    // second delete fails.
    if (!ok || !g.contexts.count(id)) {
        return FALSE;
    }
    g.contexts.erase(id);
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    Call("SwapBuffers", Name(dc));
    return DcId(dc) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND w, int command) {
    Call("ShowWindow", Name(w) + "," + std::to_string(command));
    return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND w) {
    Call("SetForegroundWindow", Name(w));
    return WindowId(w) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND w) {
    Call("SetFocus", Name(w));
    HWND previous = g.focus ? WindowHandle(g.focus) : nullptr;
    // Null or an unknown window clears the focus. No focus messages are sent.
    g.focus = WindowId(w);
    return previous;
}

HWND WINAPI GetFocus(void) {
    return g.focus ? WindowHandle(g.focus) : nullptr;
}

int WINAPI ShowCursor(BOOL show) {
    Call("ShowCursor", std::to_string(show));
    g.cursor += show ? 1 : -1;
    return g.cursor;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Call("MessageBoxA", Name(owner) + ",\"" + text + "\",\"" + caption + "\"," + Hex(type));
    // Prepared answers are used up in order; after that a yes/no box gets yes and other boxes get
    // OK. The low four bits of type select the buttons.
    if (!g.answers.empty()) {
        const int answer = g.answers.front();
        g.answers.pop_front();
        return answer;
    }
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    for (auto it = g.schedule.begin(); it != g.schedule.end();) {
        if (it->at <= g.idle) {
            // The target is picked at delivery, so a message scheduled before any window exists
            // reaches the one open by then. Messages due together keep the order they were
            // scheduled in.
            HWND target = it->message == WM_QUIT ? nullptr : NewestWindow();
            g.queue.push_back(Message(target, it->message, it->wParam, it->lParam));
            it = g.schedule.erase(it);
        } else {
            ++it;
        }
    }
    // The idle count stops rising here, so every later peek at an empty queue gives this quit
    // again, and the loop cannot run on by ignoring one.
    if (g.queue.empty() && g.idle >= kIdleLimit) {
        g.queue.push_back(Message(nullptr, WM_QUIT, 0xDEAD, 0));
    }
    if (g.queue.empty()) {
        ++g.idle;
        if (g.onIdle) {
            // The hook runs after the count has risen, and this peek still reports nothing; what
            // the hook schedules is seen from the next peek on.
            g.onIdle(g.idle);
        }
        return FALSE;
    }
    *msg = g.queue.front();
    // Without PM_REMOVE the message stays in front and is returned again.
    if (remove & PM_REMOVE) {
        g.queue.pop_front();
    }
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const unsigned c = CharacterFor((UINT)msg->wParam, false, true);
        if (c) {
            // Goes to the front so that the character follows its key press ahead of anything
            // already queued. Shift is taken as up and Num Lock as on, so the A key types a
            // lowercase a.
            g.queue.push_front(Message(msg->hwnd, WM_CHAR, c, msg->lParam));
        }
    }
    return msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    const int id = WindowId(msg->hwnd);
    // Messages without a live window, such as WM_QUIT, are dropped with 0.
    return id ? g.windows[id].proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    Call("PostQuitMessage", std::to_string(exitCode));
    // Joins the back of the queue, so messages already waiting are handled first.
    g.queue.push_back(Message(nullptr, WM_QUIT, (WPARAM)exitCode, 0));
}

LRESULT WINAPI DefWindowProcA(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logging is all that happens: a WM_CLOSE passed on to here does not destroy the window.
    Call("DefWindowProcA",
         Name(w) + "," + Hex(message) + "," + Hex(wParam) + "," + Hex((unsigned long)lParam));
    return 0;
}
