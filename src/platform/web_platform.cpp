// The window-system layer in a web page, over Emscripten's HTML5 API.
//
// Window: the page's one canvas, 640 x 480, made anew for every window so
// that every context is fresh; the window's title is the page's. Keys come
// from keydown/keyup as WM_KEYDOWN/WM_KEYUP with Windows virtual-key codes
// (keypad keys by their code, whatever NumLock says) and WM_CHAR through
// TranslateMessage. Message boxes are drawn by the page and awaited: the
// program is suspended (Asyncify) until one is answered, as a modal box
// suspends it on the desktop. Full screen is the page's Fullscreen API,
// which a browser grants only during a user gesture; when it refuses, the
// page asks for a key press and asks again on it. The display "mode" is
// the canvas's full-screen state. SwapBuffers draws what was gathered
// (web_gl.h) and hands the browser one animation frame.
//
// The page's side is in web/fountain.js: window.FountainPage.
#include "platform/gl.h"
#include "platform/keymap.h"
#include "platform/window_classes.h"
#include "platform/win32.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

struct HDC__ {
    HWND owner;
};

struct HWND__ {
    WNDPROC proc;
    std::string className;
    HDC__ dc;
    int pixelFormat;
};

struct HGLRC__ {
    int handle; // the page's context number
};

namespace {

std::vector<HWND> g_windows;
std::vector<HGLRC> g_contexts;
std::deque<MSG> g_queue;
HWND g_focus = nullptr;
int g_cursorCount = 0;
bool g_modeInForce = false;
int g_idlePeeks = 0; // empty PeekMessageA calls since the last yield

// clang-format off
EM_JS(void, PageMakeCanvas, (const char* title, int width, int height, int fullscreen), {
    FountainPage.makeCanvas(UTF8ToString(title), width, height, !!fullscreen);
});
EM_JS(void, PageDropCanvas, (), { FountainPage.dropCanvas(); });
EM_JS(void, PageShow, (), { FountainPage.show(); });
EM_JS(int, PageCreateContext, (), {
    // Through the browser library, so that the GL emulation is set up for
    // the new context; it reuses the context of a canvas it has seen.
    var canvas = FountainPage.canvas();
    Module.ctx = null;
    Module.canvas = canvas;
    var ctx = Browser.createContext(canvas, true, true, {antialias: false, alpha: false,
                                                         depth: true, majorVersion: 1});
    return ctx ? GL.currentContext.handle : 0;
});
EM_JS(int, PageMakeCurrent, (int handle), { return GL.makeContextCurrent(handle) ? 1 : 0; });
EM_JS(void, PageDeleteContext, (int handle), {
    if (GL.currentContext && GL.currentContext.handle == handle) GL.makeContextCurrent(0);
    GL.deleteContext(handle);
});
EM_JS(void, PageLeaveFullscreen, (), { FountainPage.leaveFullscreen(); });
EM_JS(void, PageCursor, (int visible), { FountainPage.cursor(!!visible); });
EM_JS(void, PageNote, (int message, int wParam), { FountainPage.note(message, wParam); });
EM_ASYNC_JS(int, PageMessageBox, (const char* caption, const char* text, int yesNo, int icon), {
    return await FountainPage.messageBox(UTF8ToString(caption), UTF8ToString(text), !!yesNo, icon);
});
EM_ASYNC_JS(void, PageNextFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
// clang-format on

bool IsWindow(HWND w) {
    return w && std::find(g_windows.begin(), g_windows.end(), w) != g_windows.end();
}

HWND WindowOfDC(HDC dc) {
    for (HWND w : g_windows) {
        if (&w->dc == dc) {
            return w;
        }
    }
    return nullptr;
}

void Post(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{w, message, wParam, lParam});
}

// The virtual-key code of a key event: the keypad by its code, so keypad
// 8 is VK_NUMPAD8 with NumLock on or off; the rest by keyCode, which
// browsers give in Windows' virtual-key numbering.
UINT VirtualKeyOf(const EmscriptenKeyboardEvent& e) {
    if (strncmp(e.code, "Numpad", 6) == 0) {
        const char* rest = e.code + 6;
        if (rest[0] >= '0' && rest[0] <= '9' && rest[1] == 0) {
            return VK_NUMPAD0 + (rest[0] - '0');
        }
        static const struct {
            const char* name;
            UINT vk;
        } keypad[] = {{"Add", VK_ADD},       {"Subtract", VK_SUBTRACT}, {"Multiply", VK_MULTIPLY},
                      {"Divide", VK_DIVIDE}, {"Decimal", VK_DECIMAL},   {"Enter", VK_RETURN}};
        for (const auto& k : keypad) {
            if (strcmp(rest, k.name) == 0) {
                return k.vk;
            }
        }
        return 0;
    }
    return e.keyCode > 0 && e.keyCode < 256 ? (UINT)e.keyCode : 0;
}

// Whether NumLock is on, as far as the event tells: a keypad digit key
// that types its digit.
bool g_numLock = true;
bool g_shift = false; // as of the last key event, for TranslateMessage

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    HWND w = IsWindow(g_focus) ? g_focus : (g_windows.empty() ? nullptr : g_windows.back());
    const UINT vk = VirtualKeyOf(*e);
    if (!w || !vk) {
        return EM_FALSE;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        g_numLock = e->key[0] >= '0' && e->key[0] <= '9' && e->key[1] == 0;
    }
    LPARAM lParam = 1;
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        lParam |= (LPARAM)3 << 30;
    } else if (e->repeat) {
        lParam |= (LPARAM)1 << 30;
    }
    g_shift = e->shiftKey;
    Post(w, type == EMSCRIPTEN_EVENT_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
    return EM_TRUE; // the program's keys (F1, Tab, arrows) are not the browser's
}

const char* OnUnload(int, const void*, void*) {
    // A closing tab is a close request; the page goes whatever the answer.
    if (!g_windows.empty()) {
        Post(g_windows.front(), WM_CLOSE, 0, 0);
    }
    return nullptr;
}

void ListenOnce() {
    static bool listening = false;
    if (listening) {
        return;
    }
    listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_beforeunload_callback(nullptr, OnUnload);
}

} // namespace

bool WindowClassInUse(const char* name) {
    for (HWND w : g_windows) {
        if (w->className == name) {
            return true;
        }
    }
    return false;
}

// The page can show the canvas full screen at any size; the mode asked
// for is what the canvas keeps (640 x 480), scaled by the browser.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode) {
        if (g_modeInForce) {
            PageLeaveFullscreen();
        }
        g_modeInForce = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    g_modeInForce = true;
    return DISP_CHANGE_SUCCESSFUL;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int, int, int width,
                            int height, HWND, HMENU, HINSTANCE, void*) {
    const WNDCLASSA* cls = FindWindowClass(className);
    // One canvas: the page shows one window at a time.
    if (!cls || !g_windows.empty()) {
        return nullptr;
    }
    ListenOnce();
    const RECT f = NominalFrame(style);
    const int clientWidth = std::max(1, width - (int)(f.left + f.right));
    const int clientHeight = std::max(1, height - (int)(f.top + f.bottom));
    const bool fullscreen = (style & WS_POPUP) && g_modeInForce;
    PageMakeCanvas(title ? title : "", clientWidth, clientHeight, fullscreen);
    HWND w = new HWND__{cls->lpfnWndProc, cls->lpszClassName, HDC__{nullptr}, 0};
    w->dc.owner = w;
    g_windows.push_back(w);
    w->proc(w, WM_SIZE, SIZE_RESTORED, MakeLParam(clientWidth, clientHeight));
    return w;
}

BOOL WINAPI DestroyWindow(HWND w) {
    if (!IsWindow(w)) {
        return FALSE;
    }
    g_windows.erase(std::find(g_windows.begin(), g_windows.end(), w));
    g_queue.erase(
        std::remove_if(g_queue.begin(), g_queue.end(), [w](const MSG& m) { return m.hwnd == w; }),
        g_queue.end());
    if (g_focus == w) {
        g_focus = nullptr;
    }
    PageDropCanvas();
    delete w;
    return TRUE;
}

HDC WINAPI GetDC(HWND w) {
    return IsWindow(w) ? &w->dc : nullptr;
}

int WINAPI ReleaseDC(HWND w, HDC dc) {
    return IsWindow(w) && dc == &w->dc ? 1 : 0;
}

// WebGL has one kind of drawing buffer: double-buffered RGB with a depth
// buffer. Every sound request gets it.
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!WindowOfDC(dc) || !pfd || pfd->nSize != sizeof(PIXELFORMATDESCRIPTOR) ||
        pfd->nVersion != 1 || pfd->iPixelType != PFD_TYPE_RGBA ||
        !(pfd->dwFlags & PFD_DRAW_TO_WINDOW) || !(pfd->dwFlags & PFD_SUPPORT_OPENGL)) {
        return 0;
    }
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    HWND w = WindowOfDC(dc);
    if (!w || format != 1 || w->pixelFormat != 0) {
        return FALSE;
    }
    w->pixelFormat = format;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    HWND w = WindowOfDC(dc);
    if (!w || w->pixelFormat == 0) {
        return nullptr;
    }
    const int handle = PageCreateContext();
    if (!handle) {
        return nullptr;
    }
    // Like wglCreateContext, leave no context current until asked.
    PageMakeCurrent(0);
    HGLRC rc = new HGLRC__{handle};
    g_contexts.push_back(rc);
    return rc;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC rc) {
    if (!rc) {
        WebGLFlush();
        return PageMakeCurrent(0);
    }
    if (!WindowOfDC(dc) ||
        std::find(g_contexts.begin(), g_contexts.end(), rc) == g_contexts.end()) {
        return FALSE;
    }
    return PageMakeCurrent(rc->handle);
}

BOOL WINAPI wglDeleteContext(HGLRC rc) {
    auto it = std::find(g_contexts.begin(), g_contexts.end(), rc);
    if (it == g_contexts.end()) {
        return FALSE;
    }
    PageDeleteContext(rc->handle);
    g_contexts.erase(it);
    delete rc;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    if (!WindowOfDC(dc)) {
        return FALSE;
    }
    WebGLFlush();
    // The browser shows the canvas when the program gives control back.
    PageNextFrame();
    g_idlePeeks = 0;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND w, int) {
    if (!IsWindow(w)) {
        return FALSE;
    }
    PageShow();
    w->proc(w, WM_ACTIVATE, MakeWParam(WA_ACTIVE, 0), 0);
    return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND w) {
    return IsWindow(w);
}

HWND WINAPI SetFocus(HWND w) {
    HWND previous = g_focus;
    if (!IsWindow(w)) {
        return nullptr;
    }
    g_focus = w;
    return previous;
}

HWND WINAPI GetFocus(void) {
    return IsWindow(g_focus) ? g_focus : nullptr;
}

int WINAPI ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    PageCursor(g_cursorCount >= 0);
    return g_cursorCount;
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const bool yesNo = (type & 0xF) == MB_YESNO;
    return PageMessageBox(caption ? caption : "", text ? text : "", yesNo, (int)(type & 0xF0));
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (g_queue.empty()) {
        // A loop that finds no message and draws nothing (a window being
        // rebuilt, say) must still let the page breathe.
        if (++g_idlePeeks > 1) {
            PageNextFrame();
            g_idlePeeks = 0;
        }
        return FALSE;
    }
    *msg = g_queue.front();
    if (remove & PM_REMOVE) {
        g_queue.pop_front();
        PageNote((int)msg->message, (int)msg->wParam);
    }
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN) {
        const unsigned c = CharacterFor((UINT)msg->wParam, g_shift, g_numLock);
        if (c) {
            g_queue.push_front(MSG{msg->hwnd, WM_CHAR, c, msg->lParam});
        }
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !IsWindow(msg->hwnd)) {
        return 0;
    }
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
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
