// The Windows layer's message pump on the system's own queue (Wine's, in
// the tests): a key's release that comes before a frame has shown its
// press waits for the next frame, as on the other layers.
#include "platform/win32.h"
#include "platform/windows/windows_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND MakeWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WindowsKeysTest";
    RegisterClassA(&wc); // again for each case: fails harmlessly
    return CreateWindowExA(0, "WindowsKeysTest", "keys", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// The key messages the program would get now, as "d27" (down, Escape) or
// "u27"; other messages (the window's own) are left out.
std::string Drain(HWND expectedWindow) {
    std::string got;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
            got += (m.message == WM_KEYDOWN ? "d" : "u") + std::to_string(m.wParam);
            if (m.hwnd != expectedWindow) {
                got += "@elsewhere";
            }
            got += " ";
        }
    }
    return got;
}

TEST(WindowsKeys, AReleaseWaitsUntilAFrameHasShownItsPress) {
    struct Case {
        const char* name;
        const char* steps;             // d/u KEY: posted; f: a frame; r: the window rebuilt
        std::vector<std::string> seen; // after each "f" or "r", and at the end
    };
    const Case cases[] = {
        {"a tap between frames: the release waits, another key does not",
         "d27 u27 d65 f",
         {"d27 d65 ", "u27 "}},
        {"a release after a frame passes at once", "d112 f u112", {"d112 ", "u112 "}},
        {"a second press waits behind the first release",
         "d32 u32 d32 u32 f f",
         {"d32 ", "u32 d32 ", "u32 "}},
        {"a release held when its window goes reaches the window shown next",
         "d39 u39 r f",
         {"d39 ", "", "u39 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = MakeWindow();
        ASSERT_NE(w, nullptr);
        std::vector<std::string> seen;
        std::string step;
        const std::string steps = std::string(c.steps) + " ";
        for (char ch : steps) {
            if (ch != ' ') {
                step += ch;
                continue;
            }
            if (step == "f" || step == "r") {
                seen.push_back(Drain(w));
                if (step == "r") {
                    DestroyWindow(w);
                    w = MakeWindow();
                } else {
                    HDC dc = GetDC(w);
                    WindowsKeysFramed(dc);
                    ReleaseDC(w, dc);
                }
            } else if (!step.empty()) {
                const bool down = step[0] == 'd';
                const WPARAM vk = (WPARAM)std::stoi(step.substr(1));
                PostMessageA(w, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : (1 | 3u << 30));
            }
            step.clear();
        }
        seen.push_back(Drain(w));
        // The last drain ends each case; cases end with nothing left held.
        EXPECT_EQ(seen, c.seen);
        DestroyWindow(w);
        WindowsKeysFramed(nullptr);
        Drain(nullptr);
    }
}

// Windows reports the keypad with NumLock off as navigation keys, told
// from the dedicated ones only by their extended flag; the main block's
// stand-ins for the keypad come by their scan code, whatever the layout
// calls them.
TEST(WindowsKeys, TheKeypadAndItsStandInsReachTheProgramAsTheKeypad) {
    const LPARAM kExtended = 1 << 24;
    auto at = [](unsigned scan) { return (LPARAM)(1 | scan << 16); };
    const struct {
        const char* name;
        WPARAM vk;
        LPARAM lParam;
        WPARAM program;
    } cases[] = {
        {"keypad 6, NumLock off", VK_RIGHT, at(0x4d), VK_NUMPAD6},
        {"keypad 4, NumLock off", VK_LEFT, at(0x4b), VK_NUMPAD4},
        {"keypad 8, NumLock off", VK_UP, at(0x48), VK_NUMPAD8},
        {"keypad 2, NumLock off", VK_DOWN, at(0x50), VK_NUMPAD2},
        {"keypad 9, NumLock off", VK_PRIOR, at(0x49), VK_NUMPAD9},
        {"keypad 5, NumLock off", VK_CLEAR, at(0x4c), VK_NUMPAD5},
        {"keypad ., NumLock off", VK_DELETE, at(0x53), VK_DECIMAL},
        {"keypad 6, NumLock on", VK_NUMPAD6, at(0x4d), VK_NUMPAD6},
        {"keypad +", VK_ADD, at(0x4e), VK_ADD},
        {"the dedicated Right", VK_RIGHT, at(0x4d) | kExtended, VK_RIGHT},
        {"the dedicated Up", VK_UP, at(0x48) | kExtended, VK_UP},
        {"the dedicated Page Up", VK_PRIOR, at(0x49) | kExtended, VK_PRIOR},
        {"W", 'W', at(0x11), VK_NUMPAD8},
        {"S", 'S', at(0x1f), VK_NUMPAD2},
        {"A", 'A', at(0x1e), VK_NUMPAD4},
        {"D", 'D', at(0x20), VK_NUMPAD6},
        {"=", VK_OEM_PLUS, at(0x0d), VK_ADD},
        {"-", VK_OEM_MINUS, at(0x0c), VK_SUBTRACT},
        {"Z in W's place (AZERTY)", 'Z', at(0x11), VK_NUMPAD8},
        {"Q in A's place (AZERTY)", 'Q', at(0x1e), VK_NUMPAD4},
        {"ß in -'s place (German)", VK_OEM_4, at(0x0c), VK_SUBTRACT},
        {"Return", VK_RETURN, at(0x1c), VK_RETURN},
        {"Q", 'Q', at(0x10), 'Q'},
        {"a message with no scan code", VK_RIGHT, 1, VK_RIGHT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsKeyFor(c.vk, c.lParam), c.program) << c.name;
    }
    // Through the program's pump, in both directions.
    HWND w = MakeWindow();
    ASSERT_NE(w, nullptr);
    PostMessageA(w, WM_KEYDOWN, VK_RIGHT, at(0x4d));
    PostMessageA(w, WM_KEYDOWN, VK_RIGHT, at(0x4d) | kExtended);
    PostMessageA(w, WM_KEYDOWN, 'D', at(0x20));
    EXPECT_EQ(Drain(w), "d102 d39 d102 ");
    HDC dc = GetDC(w);
    WindowsKeysFramed(dc);
    ReleaseDC(w, dc);
    PostMessageA(w, WM_KEYUP, VK_RIGHT, at(0x4d) | 3u << 30);
    PostMessageA(w, WM_KEYUP, VK_RIGHT, at(0x4d) | kExtended | 3u << 30);
    EXPECT_EQ(Drain(w), "u102 u39 ");
    DestroyWindow(w);
    WindowsKeysFramed(nullptr);
    Drain(nullptr);
}

// Starts a program of the X side (xdotool) from under Wine, which runs a
// Unix program as it is. Wine gives no handle to wait on for such a
// program: the test waits on what it causes.
bool RunOnTheXSide(const std::string& program, const std::string& args) {
    std::string line = "Z:\\usr\\bin\\" + program + " " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Whether the pointer has come to (x, y) within 10 s.
bool PointerReaches(int x, int y) {
    const ULONGLONG end = GetTickCount64() + 10000;
    POINT at = {};
    while (GetTickCount64() < end) {
        if (GetCursorPos(&at) && at.x == x && at.y == y) {
            return true;
        }
        Sleep(5);
    }
    return false;
}

// Whether, within 20 s, `w` is the foreground and active window with the
// focus, as Wine sees it once the X server has the window mapped: the keys
// Wine reads from the X server go to that window. The queue is pumped
// meanwhile, since activation comes as messages.
bool HoldsTheKeyboard(HWND w) {
    const ULONGLONG end = GetTickCount64() + 20000;
    while (GetTickCount64() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (IsWindowVisible(w) && GetForegroundWindow() == w && GetActiveWindow() == w &&
            GetFocus() == w) {
            return true;
        }
        Sleep(5);
    }
    return false;
}

// The key messages the program gets (as Drain names them, NumLock's own
// left out) until the key-up of `vk`, frames shown between them as the
// program's loop shows them; at most 20 s.
std::string KeysUntilReleased(HWND w, WPARAM vk) {
    std::string got;
    const ULONGLONG end = GetTickCount64() + 20000;
    HDC dc = GetDC(w);
    while (GetTickCount64() < end) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            WindowsKeysFramed(dc);
            Sleep(5);
            continue;
        }
        const bool key = m.message == WM_KEYDOWN || m.message == WM_KEYUP;
        if (key && m.wParam != VK_NUMLOCK) {
            got += (m.message == WM_KEYDOWN ? "d" : "u") + std::to_string(m.wParam) + " ";
            if (m.message == WM_KEYUP && m.wParam == vk) {
                break;
            }
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    ReleaseDC(w, dc);
    return got;
}

// Real keys, from the X server through Wine, on the layout the test is
// started on (FOUNTAIN_KEY_LAYOUT: us, or fr after setxkbmap fr). The
// keypad with NumLock off (the X server's own state) steers as the keypad,
// and the main block's stand-ins are found by their place.
TEST(WindowsKeys, RealKeysReachTheProgramAsTheKeypadWhereTheyStandIn) {
    const char* layout = getenv("FOUNTAIN_KEY_LAYOUT");
    if (!layout) {
        GTEST_SKIP() << "set FOUNTAIN_KEY_LAYOUT (us, fr) on a private X server";
    }
    struct Case {
        const char* keysym;
        WPARAM program;
    };
    const std::vector<Case> us = {
        {"KP_Right", VK_NUMPAD6},
        {"KP_Left", VK_NUMPAD4},
        {"KP_Up", VK_NUMPAD8},
        {"KP_Down", VK_NUMPAD2},
        {"Right", VK_RIGHT},
        {"Up", VK_UP},
        {"w", VK_NUMPAD8},
        {"s", VK_NUMPAD2},
        {"a", VK_NUMPAD4},
        {"d", VK_NUMPAD6},
        {"equal", VK_ADD},
        {"minus", VK_SUBTRACT},
        {"q", 'Q'},
    };
    // AZERTY: Z Q in the places of W A; ) in that of -; W elsewhere.
    const std::vector<Case> fr = {
        {"KP_Right", VK_NUMPAD6}, {"z", VK_NUMPAD8}, {"s", VK_NUMPAD2},           {"q", VK_NUMPAD4},
        {"d", VK_NUMPAD6},        {"equal", VK_ADD}, {"parenright", VK_SUBTRACT}, {"w", 'W'},
    };
    const std::vector<Case>& cases = strcmp(layout, "fr") == 0 ? fr : us;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WindowsRealKeysTest";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "real keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                             0, 320, 240, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    SetForegroundWindow(w);
    SetFocus(w);
    // With no window manager, the X server gives the keys to the window
    // under the pointer; Wine hands them to its foreground window.
    ASSERT_TRUE(RunOnTheXSide("xdotool", "mousemove 100 100"));
    ASSERT_TRUE(PointerReaches(100, 100));
    ASSERT_TRUE(HoldsTheKeyboard(w));
    // A key no case uses, whose press and release must both reach the
    // window before any case is judged.
    ASSERT_TRUE(RunOnTheXSide("xdotool", "key F2"));
    ASSERT_EQ(KeysUntilReleased(w, VK_F2), "d113 u113 ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        ASSERT_TRUE(RunOnTheXSide("xdotool", std::string("key ") + c.keysym));
        const std::string n = std::to_string(c.program);
        EXPECT_EQ(KeysUntilReleased(w, c.program), "d" + n + " u" + n + " ");
    }
    DestroyWindow(w);
    WindowsKeysFramed(nullptr);
    Drain(nullptr);
}

} // namespace
