// The Windows layer's message pump on the system's own queue (Wine's, in
// the tests): a key's release that comes before a frame has shown its
// press waits for the next frame, as on the other layers.
#include "platform/win32.h"
#include "platform/windows/windows_keys.h"

#include <gtest/gtest.h>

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

} // namespace
