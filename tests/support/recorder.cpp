/*
 * Logs window-system calls as text and decides whether each is to succeed, so that tests can check
 * the sequence and force failures. The backend functions named after system calls format their
 * arguments and hand them to Call; native hooks use NativeCall, and both end in Counted. Scheduled
 * messages are timed by a count of idle passes, which Idle advances and DueMessages reads. All of
 * this sits in one State, so a test sets its failures, answers and schedule after Reset.
 */
#include "support/recorder.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>

namespace recorder {
namespace {

// Everything the recorder holds, in one record: Reset is one assignment.
struct State {
    std::vector<std::string> calls;
    std::vector<std::string> nativeCalls;
    // Calls made so far under each name, shared by both logs.
    std::map<std::string, int> callCount;
    // For each name, which of its calls are to fail, counted from 1.
    std::map<std::string, std::set<int>> failures;
    std::deque<int> answers;
    bool fullscreenOffered = true;
    bool modeInForce = false;
    std::vector<backend::Scheduled> schedule;
    int idle = 0;
    std::function<void(int)> onIdle;
    PIXELFORMATDESCRIPTOR lastPfd = {};
    // Keyed by address and kept until Reset, so a handle at a reused address shows the old name
    // until Name is called for it again.
    std::map<const void*, std::string> names;
    // The last module, icon and cursor handed out, against which RegisterClassA checks the class.
    HINSTANCE module = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};
State g;

// Returns true when the call may go ahead. After FailCall("GetDC", 2) the first GetDC passes, the
// second fails and the third passes again; the failed one is logged and counted like the others.
bool Counted(std::vector<std::string>& log, const std::string& name, const std::string& args) {
    log.push_back(name + "(" + args + ")");
    const int n = ++g.callCount[name];
    auto f = g.failures.find(name);
    return f == g.failures.end() || !f->second.count(n);
}

} // namespace

void Reset() {
    // The windows go first, so that whatever their removal logs is wiped along with the old state.
    backend::ResetWindows();
    g = State{};
}

const std::vector<std::string>& Calls() {
    return g.calls;
}

std::vector<std::string> CallsNamed(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& c : g.calls) {
        for (const std::string& n : names) {
            // Matching the bracket too keeps a name from catching longer ones that begin with it.
            // The result follows the order of the log, not of the names asked for.
            if (c.compare(0, n.size() + 1, n + "(") == 0) {
                out.push_back(c);
            }
        }
    }
    return out;
}

const std::vector<std::string>& NativeCalls() {
    return g.nativeCalls;
}

void FailCall(const std::string& name, int nth) {
    // The count runs from the last Reset, so calls already made use up numbers: after three calls,
    // only 4 or more can still have an effect.
    g.failures[name].insert(nth);
}

void AnswerMessageBoxes(const std::vector<int>& answers) {
    g.answers.assign(answers.begin(), answers.end());
}

void OfferFullscreen(bool offered) {
    g.fullscreenOffered = offered;
}

void ScheduleMessage(int idlePasses, UINT message, WPARAM wParam, LPARAM lParam) {
    // The time is a total of idle passes since Reset, not a delay from now.
    g.schedule.push_back(backend::Scheduled{idlePasses, message, wParam, lParam});
}

void ScheduleLateKeyUp(int toldAt, int reportedAt, UINT vk) {
    // A key-up message carries a repeat count of 1 and has bits 30 and 31 set: the key was down
    // before and is now being released. The extra mark tells the message pump which of the two
    // reports it is handling.
    const LPARAM up = 1 | (LPARAM)3 << 30;
    ScheduleMessage(toldAt, WM_KEYUP, vk, up | backend::kToldMeanwhile);
    ScheduleMessage(reportedAt, WM_KEYUP, vk, up | backend::kLateReport);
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
    return backend::CursorCount();
}
int LiveWindows() {
    return backend::LiveWindows();
}
bool ClassRegistered(const char* name) {
    return backend::ClassRegistered(name);
}
PIXELFORMATDESCRIPTOR LastPixelFormatRequest() {
    return g.lastPfd;
}

namespace backend {

bool Call(const std::string& name, const std::string& args) {
    return Counted(g.calls, name, args);
}

bool NativeCall(const std::string& name, const std::string& args) {
    return Counted(g.nativeCalls, name, args);
}

void Name(const void* handle, const std::string& name) {
    g.names[handle] = name;
}

// Names stand in for addresses, which differ from run to run, so that logs can be compared as
// text. A handle that nobody named shows as a question mark.
std::string NameOf(const void* handle) {
    if (!handle) {
        return "NULL";
    }
    auto it = g.names.find(handle);
    return it == g.names.end() ? "?" : it->second;
}

std::string Hex(unsigned long v) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%lx", v);
    return buf;
}

std::vector<Scheduled> DueMessages() {
    std::vector<Scheduled> due;
    for (auto it = g.schedule.begin(); it != g.schedule.end();) {
        // At or before the current pass, so a message is still delivered if no poll fell exactly
        // on its time. Each is removed as it is taken, and those due together keep the order in
        // which they were scheduled.
        if (it->at <= g.idle) {
            due.push_back(*it);
            it = g.schedule.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

void Idle() {
    // Counted before the hook runs: the hook first sees 1, and a message it schedules for that
    // same number is due at the next poll.
    ++g.idle;
    if (g.onIdle) {
        g.onIdle(g.idle);
    }
}

int IdleCount() {
    return g.idle;
}

bool GetModuleHandleA(LPCSTR name) {
    return Call("GetModuleHandleA", name ? name : "NULL");
}

bool LoadIconA(HINSTANCE instance, LPCSTR name) {
    // The name is logged as a number because the system's stock icons are identified by small
    // integers in pointer form, which must not be read as strings.
    return Call("LoadIconA", (instance ? "module," : "NULL,") + std::to_string((uintptr_t)name));
}

bool LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return Call("LoadCursorA", (instance ? "module," : "NULL,") + std::to_string((uintptr_t)name));
}

// A null argument leaves the stored handle alone, so each caller can report just the one it has.
// This has to happen before the class is registered for the handles to be recognised there.
void Loaded(HINSTANCE module, HICON icon, HCURSOR cursor) {
    if (module) {
        g.module = module;
    }
    if (icon) {
        g.icon = icon;
    }
    if (cursor) {
        g.cursor = cursor;
    }
}

bool RegisterClassA(const WNDCLASSA* wc) {
    return Call(
        "RegisterClassA",
        std::string(wc->lpszClassName) + " style=" + Hex(wc->style) +
            " cls=" + std::to_string(wc->cbClsExtra) + " wnd=" + std::to_string(wc->cbWndExtra) +
            " instance=" + (wc->hInstance && wc->hInstance == g.module ? "module" : "other") +
            " icon=" + (wc->hIcon && wc->hIcon == g.icon ? "winlogo" : "other") +
            " cursor=" + (wc->hCursor && wc->hCursor == g.cursor ? "arrow" : "other") +
            " brush=" + (wc->hbrBackground ? "set" : "NULL") +
            " menu=" + (wc->lpszMenuName ? wc->lpszMenuName : "NULL") +
            " proc=" + (wc->lpfnWndProc ? "set" : "NULL"));
}

bool UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    return Call("UnregisterClassA", std::string(className) + "," + (instance ? "module" : "NULL"));
}

bool AdjustWindowRectEx(RECT*, DWORD style, BOOL menu, DWORD exStyle) {
    return Call("AdjustWindowRectEx",
                "style=" + Hex(style) + " menu=" + std::to_string(menu) + " ex=" + Hex(exStyle));
}

bool CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    return Call("CreateWindowExA",
                "ex=" + Hex(exStyle) + " class=" + className + " title=" + title +
                    " style=" + Hex(style) + " at=" + std::to_string(x) + "," + std::to_string(y) +
                    " size=" + std::to_string(width) + "x" + std::to_string(height) +
                    " parent=" + NameOf(parent) + " menu=" + (menu ? "set" : "NULL") +
                    " instance=" + (instance && instance == g.module ? "module" : "other") +
                    " param=" + (param ? "set" : "NULL"));
}

bool DestroyWindow(HWND w) {
    return Call("DestroyWindow", NameOf(w));
}

bool GetDC(HWND w) {
    return Call("GetDC", NameOf(w));
}

bool ReleaseDC(HWND w, HDC dc) {
    return Call("ReleaseDC", NameOf(w) + "," + NameOf(dc));
}

bool ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    // Copied before the call is judged, so the request can be inspected even when the call is made
    // to fail.
    g.lastPfd = *pfd;
    return Call("ChoosePixelFormat", NameOf(dc));
}

bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    return Call("SetPixelFormat", NameOf(dc) + "," + std::to_string(format));
}

bool wglCreateContext(HDC dc) {
    return Call("wglCreateContext", NameOf(dc));
}

bool wglMakeCurrent(HDC dc, HGLRC rc) {
    return Call("wglMakeCurrent", NameOf(dc) + "," + NameOf(rc));
}

bool wglDeleteContext(HGLRC rc) {
    return Call("wglDeleteContext", NameOf(rc));
}

bool SwapBuffers(HDC dc) {
    return Call("SwapBuffers", NameOf(dc));
}

bool ShowWindow(HWND w, int command) {
    return Call("ShowWindow", NameOf(w) + "," + std::to_string(command));
}

bool SetForegroundWindow(HWND w) {
    return Call("SetForegroundWindow", NameOf(w));
}

bool SetFocus(HWND w) {
    return Call("SetFocus", NameOf(w));
}

bool ShowCursor(BOOL show) {
    return Call("ShowCursor", std::to_string(show));
}

bool PostQuitMessage(int exitCode) {
    return Call("PostQuitMessage", std::to_string(exitCode));
}

bool DefWindowProcA(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return Call("DefWindowProcA", NameOf(w) + "," + Hex(message) + "," + Hex(wParam) + "," +
                                      Hex((unsigned long)lParam));
}

} // namespace backend
} // namespace recorder

// The two calls that are a window system's own whatever stands below them:
// the display mode and the message boxes.

using namespace recorder;

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (!mode) {
        // The verdict is ignored, so restoring the mode cannot be made to fail, yet it still uses
        // up a number: with set, restore, set, the second set is call 3.
        backend::Call("ChangeDisplaySettingsA", "NULL," + std::to_string(flags));
        g.modeInForce = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    const bool ok = backend::Call(
        "ChangeDisplaySettingsA",
        std::to_string(mode->dmPelsWidth) + "x" + std::to_string(mode->dmPelsHeight) + "x" +
            std::to_string(mode->dmBitsPerPel) + " size=" + std::to_string(mode->dmSize) +
            " fields=" + backend::Hex(mode->dmFields) + " flags=" + backend::Hex(flags));
    // A refusal leaves modeInForce as it was, so an earlier successful change still counts.
    if (!ok || !g.fullscreenOffered) {
        return DISP_CHANGE_BADMODE;
    }
    g.modeInForce = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    backend::Call("MessageBoxA", backend::NameOf(owner) + ",\"" + text + "\",\"" + caption + "\"," +
                                     backend::Hex(type));
    // Prepared answers are used up in order, one a box; once they run out, the default below
    // applies.
    if (!g.answers.empty()) {
        const int answer = g.answers.front();
        g.answers.pop_front();
        return answer;
    }
    // The low four bits hold the button set and the icon flags lie above them: MB_YESNO with a
    // warning icon is 0x34, and masking leaves 4, which is MB_YESNO.
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}
