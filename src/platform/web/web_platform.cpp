// The window-system layer in a web page, over Emscripten's HTML5 API.
//
// Window: the page's one canvas, 640 x 480, made anew for every window so
// that every context is fresh; the window's title is the page's. Keys come
// from keydown/keyup as WM_KEYDOWN/WM_KEYUP with Windows virtual-key codes
// (by the key's place, whatever the layout or NumLock says) and WM_CHAR through
// TranslateMessage. Message boxes are drawn by the page and awaited: the
// program is suspended (Asyncify) until one is answered, as a modal box
// suspends it on the desktop. Full screen is the page's Fullscreen API,
// which a browser grants only during a user gesture; when it refuses, the
// page asks for a key press and asks again on it. The display "mode" is
// the canvas's full-screen state. SwapBuffers (the core draws what was
// gathered first, core_gl.h) hands the browser one animation frame.
//
// Left out, or a no-op: a second window while one is up (its creation
// fails); raising and focusing a window, which the browser does for the
// page; every pixel format but WebGL's one (double-buffered RGB with a
// depth buffer), which every sound request gets; display modes, which the
// browser scales the canvas to; the desktop's GL calls (DESKTOP in
// gl_calls.def), which the browser's build has none of.
//
// The page's side is in web/fountain.js: window.FountainPage.
#include "platform/web/web_platform.h"

#include "platform/core/core.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <string>

struct NativeWindow {};

namespace {

// What the layer holds beyond the core's record.
struct WebState {
    int idlePeeks = 0;   // empty PeekMessageA calls since the last yield
    bool numLock = true; // as far as the last keypad digit told
    bool shift = false;  // as of the last key event, for TranslateMessage
    bool listening = false;
    bool modeInForce = false; // the canvas is to be full screen
};
WebState web;

// clang-format off
EM_JS(void, PageMakeCanvas, (const char* title, int width, int height, int fullscreen), {
    FountainPage.makeCanvas(UTF8ToString(title), width, height, !!fullscreen);
});
EM_JS(void, PageDropCanvas, (), { FountainPage.dropCanvas(); });
EM_JS(void, PageShow, (), { FountainPage.show(); });
EM_JS(void, PageAddKey, (int vk, const char* does, const char* key), {
    FountainPage.addKey(vk, UTF8ToString(does), UTF8ToString(key));
});
EM_JS(int, PageCreateContext, (), {
    var canvas = FountainPage.canvas();
    Module.canvas = canvas;
    return GL.createContext(canvas, {antialias: false, alpha: false, depth: true,
                                     majorVersion: 1}) || 0;
});
EM_JS(int, PageMakeCurrent, (int handle), { return GL.makeContextCurrent(handle) ? 1 : 0; });
EM_JS(void, PageDeleteContext, (int handle), {
    // Lost for real, or the browser keeps it until it has too many.
    var context = GL.getContext(handle);
    if (GL.currentContext && GL.currentContext.handle == handle) GL.makeContextCurrent(0);
    var lose = context && context.GLctx.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    GL.deleteContext(handle);
});
EM_JS(void, PageLeaveFullscreen, (), { FountainPage.leaveFullscreen(); });
EM_JS(void, PageFullscreenChanged, (), { FountainPage.fullscreenChanged(); });
EM_JS(void, PageCursor, (int visible), { FountainPage.cursor(!!visible); });
EM_JS(void, PageNote, (int message, int wParam), { FountainPage.note(message, wParam); });
EM_ASYNC_JS(int, PageMessageBox, (const char* caption, const char* text, int yesNo, int icon), {
    return await FountainPage.messageBox(UTF8ToString(caption), UTF8ToString(text), !!yesNo, icon);
});
EM_ASYNC_JS(void, PageNextFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
// clang-format on

// The virtual-key code of a key event, by the key's place on the keyboard
// (its code), so that every layout, and a key typed into an input method
// (whose keyCode is 229), sends the same keys: the keypad whatever NumLock
// says, the letters as the layout names them where it names a Latin one
// (as Windows and the SDL layer have it), every other key by its place.
// The keypad's stand-ins on the main block come by their place (the core's
// KeypadKeyAt).
UINT VirtualKeyOf(const EmscriptenKeyboardEvent& e) {
    const char* code = e.code;
    const bool letter =
        strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0;
    const unsigned place = letter                       ? kPlaceOfA + (unsigned)(code[3] - 'A')
                           : strcmp(code, "Minus") == 0 ? kPlaceOfMinus
                           : strcmp(code, "Equal") == 0 ? kPlaceOfEquals
                                                        : 0;
    if (const UINT standIn = KeypadKeyAt(place)) {
        return standIn;
    }
    if (letter) {
        const char k = e.key[1] == 0 ? e.key[0] : 0;
        if (k >= 'a' && k <= 'z') {
            return (UINT)(k - 'a' + 'A');
        }
        return k >= 'A' && k <= 'Z' ? (UINT)k : (UINT)code[3];
    }
    if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0) {
        return (UINT)code[5];
    }
    if (strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == 0) {
        return VK_NUMPAD0 + (UINT)(code[6] - '0');
    }
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        char* end = nullptr;
        const long n = strtol(code + 1, &end, 10);
        if (*end == 0 && n <= 12) {
            return VK_F1 + (UINT)(n - 1);
        }
    }
    // Win32 reports both shift (control, alt) keys under the generic code
    // in WM_KEYDOWN.
    static const struct {
        const char* code;
        UINT vk;
    } named[] = {
        {"Escape", VK_ESCAPE},
        {"Tab", VK_TAB},
        {"Enter", VK_RETURN},
        {"NumpadEnter", VK_RETURN},
        {"Space", VK_SPACE},
        {"Backspace", VK_BACK},
        {"ArrowUp", VK_UP},
        {"ArrowDown", VK_DOWN},
        {"ArrowLeft", VK_LEFT},
        {"ArrowRight", VK_RIGHT},
        {"PageUp", VK_PRIOR},
        {"PageDown", VK_NEXT},
        {"Home", VK_HOME},
        {"End", VK_END},
        {"Insert", VK_INSERT},
        {"Delete", VK_DELETE},
        {"Pause", VK_PAUSE},
        {"CapsLock", VK_CAPITAL},
        {"NumLock", VK_NUMLOCK},
        {"ScrollLock", VK_SCROLL},
        {"ShiftLeft", VK_SHIFT},
        {"ShiftRight", VK_SHIFT},
        {"ControlLeft", VK_CONTROL},
        {"ControlRight", VK_CONTROL},
        {"AltLeft", VK_MENU},
        {"AltRight", VK_MENU},
        {"MetaLeft", VK_LWIN},
        {"MetaRight", VK_RWIN},
        {"NumpadAdd", VK_ADD},
        {"NumpadSubtract", VK_SUBTRACT},
        {"NumpadMultiply", VK_MULTIPLY},
        {"NumpadDivide", VK_DIVIDE},
        {"NumpadDecimal", VK_DECIMAL},
    };
    for (const auto& k : named) {
        if (strcmp(code, k.code) == 0) {
            return k.vk;
        }
    }
    return 0;
}

HWND KeyWindow() {
    return KnownWindow(core.focus) ? core.focus
                                   : (core.windows.empty() ? nullptr : core.windows.back());
}

// A key pressed by the page rather than the keyboard: its on-screen keys,
// and the F1 for a full screen the browser left.
void PageKey(bool down, UINT vk) {
    HWND w = KeyWindow();
    if (w && vk > 0 && vk < 256) {
        PostKey(w, down, vk);
    }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    HWND w = KeyWindow();
    const UINT vk = VirtualKeyOf(*e);
    if (!w || !vk) {
        return EM_FALSE;
    }
    if (strncmp(e->code, "Numpad", 6) == 0 && vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        web.numLock = e->key[0] >= '0' && e->key[0] <= '9' && e->key[1] == 0;
    }
    web.shift = e->shiftKey;
    PostKey(w, type == EMSCRIPTEN_EVENT_KEYDOWN, vk, e->repeat != 0);
    // Only the program's keys, pressed alone, are kept from the browser;
    // with Ctrl, Alt or Meta, and every other key, the browser's own
    // shortcuts (reload, find, zoom, history) still work.
    return IsProgramKey(vk) && !e->ctrlKey && !e->altKey && !e->metaKey;
}

// The page lost the keyboard (another tab, another window): the keys held
// will come up elsewhere, so they come up here now.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    ReleaseKeys(KeyWindow());
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) {
        ReleaseKeys(KeyWindow());
    }
    return EM_FALSE;
}

// The browser left full screen on its own (Escape, its own control): the
// program is told as if F1 had been pressed, so that it builds its window
// as after an F1 from full screen.
EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* e, void*) {
    if (!e->isFullscreen && web.modeInForce && !core.keys.down[VK_F1]) {
        PageKey(true, VK_F1);
        PageKey(false, VK_F1);
    }
    PageFullscreenChanged();
    return EM_FALSE;
}

const char* OnUnload(int, const void*, void*) {
    // A closing tab is a close request; the page goes whatever the answer.
    RequestClose();
    return nullptr;
}

void ListenOnce() {
    if (web.listening) {
        return;
    }
    web.listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_beforeunload_callback(nullptr, OnUnload);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             OnFullscreenChange);
}

} // namespace

// Each key labelled with the keyboard's keys that do the same.
void WebListProgramKeys() {
    for (int i = 0; i < kProgramKeyCount; i++) {
        const ProgramKey& k = kProgramKeys[i];
        const char* also = StandInLabel(k.vk);
        const std::string name = also ? std::string(k.key) + " or " + also : k.key;
        PageAddKey((int)k.vk, k.does, name.c_str());
    }
}

// The page's on-screen keys (web/fountain.js): down while touched, up when
// let go, as from the keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPageKey(int down, int vk) {
    PageKey(down != 0, (UINT)vk);
}

// The hooks of the shared core.

bool NativeCreateWindow(HWND, const char* title, DWORD style, int, int, int width, int height) {
    // One canvas: the page shows one window at a time.
    if (!core.windows.empty()) {
        return false;
    }
    ListenOnce();
    PageMakeCanvas(title, width, height, (style & WS_POPUP) && web.modeInForce);
    return true;
}

void NativeDestroyWindow(HWND) {
    PageDropCanvas();
}

bool NativeShowWindow(HWND) {
    PageShow();
    return false;
}

void NativeRaiseWindow(HWND) {}

void NativeFocusWindow(HWND) {}

void NativeShowCursor(bool visible) {
    PageCursor(visible);
}

// WebGL has one kind of drawing buffer: double-buffered RGB with a depth
// buffer. Every sound request gets it.
int NativeChoosePixelFormat(const PIXELFORMATDESCRIPTOR&) {
    return 1;
}

int NativePixelFormatCount() {
    return 1;
}

bool NativeSetPixelFormat(HWND, int) {
    return true;
}

HGLRC NativeCreateContext(HWND) {
    const int handle = PageCreateContext();
    if (!handle) {
        return nullptr;
    }
    // Like wglCreateContext, leave no context current until asked.
    PageMakeCurrent(0);
    return new HGLRC__{handle};
}

bool NativeMakeCurrent(HWND, HGLRC rc) {
    return PageMakeCurrent(rc ? rc->handle : 0);
}

void NativeDeleteContext(HGLRC rc) {
    PageDeleteContext(rc->handle);
    delete rc;
}

void NativeSwapBuffers(HWND) {
    // The browser shows the canvas when the program gives control back.
    PageNextFrame();
    web.idlePeeks = 0;
}

void NativeKeyState(bool* shift, bool* numLock) {
    *shift = web.shift;
    *numLock = web.numLock;
}

// The calls that are the layer's own.

// The page can show the canvas full screen at any size; the mode asked
// for is what the canvas keeps (640 x 480), scaled by the browser.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode && web.modeInForce) {
        PageLeaveFullscreen();
    }
    web.modeInForce = mode != nullptr;
    return DISP_CHANGE_SUCCESSFUL;
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const bool yesNo = (type & 0xF) == MB_YESNO;
    return PageMessageBox(caption ? caption : "", text ? text : "", yesNo, (int)(type & 0xF0));
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (!NextMessage(msg, remove)) {
        // A loop that finds no message and draws nothing (a window being
        // rebuilt, say) must still let the page breathe.
        if (++web.idlePeeks > 1) {
            PageNextFrame();
            web.idlePeeks = 0;
        }
        return FALSE;
    }
    if (remove & PM_REMOVE) {
        PageNote((int)msg->message, (int)msg->wParam);
    }
    return TRUE;
}
