// CreateGLWindow, KillGLWindow and WndProc against the window-system
// double: the calls they make, in order, and what they do on each failure.
#include "fountain/fountain.h"
#include "support/recorder.h"
#include "platform/gl.h"
#include "shell/shell.h"
#ifndef _WIN32
#include "support/gl_context.h"
#endif

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

// The program as it starts, on a fresh window system.
void StartFresh() {
    // The fixture's SetUp runs this once per test, so tests that loop over a table of cases call
    // it again for each case; otherwise the recorded calls, live windows and planned failures of
    // one case would carry over into the next.
    ResetProgram();
    recorder::Reset();
}

using recorder::Calls;
using recorder::CallsNamed;
typedef std::vector<std::string> Strings;

// The structure size is worked out from the headers in use, so the expected text holds whatever
// DEVMODEA's layout is; the other fields are fixed by the 640 by 480, 16-bit request these tests
// make.
const std::string kModeRequest =
    "ChangeDisplaySettingsA(640x480x16 size=" + std::to_string(sizeof(DEVMODEA)) +
    " fields=0x1c0000 flags=0x4)";

// Copies the recorded calls from index `first` to the end. Tests take the count before an action
// and pass it here, so `first` must not be greater than the present number of calls.
Strings CallsAfter(size_t first) {
    return Strings(Calls().begin() + first, Calls().end());
}

// Builds the text the recorder gives a message box without an owner window. Flags are passed as
// the printed hexadecimal text, because whole strings are compared; a box owned by a window, such
// as the bitmap loader's, does not match this form.
std::string Box(const std::string& text, const std::string& caption, const char* flags) {
    return "MessageBoxA(NULL,\"" + text + "\",\"" + caption + "\"," + flags + ")";
}

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        StartFresh();
    }
};

TEST_F(Window, WindowedSuccessMakesEveryCallInOrder) {
    // An ASSERT rather than an EXPECT, since the handle, particle and pixel format checks below
    // mean nothing if creation failed.
    ASSERT_TRUE(CreateGLWindow("Title", 640, 480, 16, false));
    // The window is larger than the 640 by 480 asked for, 648 by 511, because the rectangle is
    // first widened for the borders and title. The style used for creation is the one used for
    // that adjustment plus 0x6000000: 0xcf0000 becomes 0x6cf0000.
    const Strings expected = {
        "GetModuleHandleA(NULL)",
        "LoadIconA(NULL,32517)",
        "LoadCursorA(NULL,32512)",
        "RegisterClassA(OpenGL style=0x23 cls=2 wnd=0 instance=module icon=winlogo cursor=arrow "
        "brush=NULL menu=NULL proc=set)",
        "AdjustWindowRectEx(style=0xcf0000 menu=0 ex=0x40100)",
        "CreateWindowExA(ex=0x40100 class=OpenGL title=Title style=0x6cf0000 at=0,0 "
        "size=648x511 parent=NULL menu=NULL instance=module param=NULL)",
        "GetDC(#1)",
        "ChoosePixelFormat(dc#1)",
        "SetPixelFormat(dc#1,1)",
        "wglCreateContext(dc#1)",
        "wglMakeCurrent(dc#1,rc#1)",
        "ShowWindow(#1,5)",
        "SetForegroundWindow(#1)",
        "SetFocus(#1)",
    };
    // The whole list is compared, so an extra, missing or reordered call fails the test, not only
    // a wrong argument.
    EXPECT_EQ(Calls(), expected);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(recorder::CursorCount(), 0);
    EXPECT_TRUE(hInstance && hWnd && hDC && hRC);
    EXPECT_TRUE(particle[0].alive); // InitGL ran

    // The call list shows only that a pixel format was chosen, so the contents of the request are
    // checked separately here.
    const PIXELFORMATDESCRIPTOR p = recorder::LastPixelFormatRequest();
    EXPECT_EQ(p.nSize, 40);
    EXPECT_EQ(p.nVersion, 1);
    EXPECT_EQ(p.dwFlags, (DWORD)(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
    EXPECT_EQ(p.iPixelType, PFD_TYPE_RGBA);
    // This is the 16 passed to CreateGLWindow above.
    EXPECT_EQ(p.cColorBits, 16);
    EXPECT_EQ(p.cDepthBits, 16);
    const BYTE zeros[] = {p.cRedBits,        p.cRedShift,     p.cGreenBits,      p.cGreenShift,
                          p.cBlueBits,       p.cBlueShift,    p.cAlphaBits,      p.cAlphaShift,
                          p.cAccumBits,      p.cAccumRedBits, p.cAccumGreenBits, p.cAccumBlueBits,
                          p.cAccumAlphaBits, p.cStencilBits,  p.cAuxBuffers,     p.iLayerType,
                          p.bReserved};
    for (BYTE z : zeros) {
        EXPECT_EQ(z, 0);
    }
    // Or-ing the three masks gives 0 only if each of them is 0.
    EXPECT_EQ(p.dwLayerMask | p.dwVisibleMask | p.dwDamageMask, 0u);
}

TEST_F(Window, FullScreenSuccessChangesTheModeAndHidesTheCursor) {
    ASSERT_TRUE(CreateGLWindow("Title", 640, 480, 16, true));
    // Compared with the windowed list, the mode change and the hidden cursor come before the
    // window is made, and the size stays 640x480 because this style has no border to make room
    // for.
    const Strings expected = {
        "GetModuleHandleA(NULL)",
        "LoadIconA(NULL,32517)",
        "LoadCursorA(NULL,32512)",
        "RegisterClassA(OpenGL style=0x23 cls=2 wnd=0 instance=module icon=winlogo cursor=arrow "
        "brush=NULL menu=NULL proc=set)",
        kModeRequest,
        "ShowCursor(0)",
        "AdjustWindowRectEx(style=0x80000000 menu=0 ex=0x40000)",
        "CreateWindowExA(ex=0x40000 class=OpenGL title=Title style=0x86000000 at=0,0 "
        "size=640x480 parent=NULL menu=NULL instance=module param=NULL)",
        "GetDC(#1)",
        "ChoosePixelFormat(dc#1)",
        "SetPixelFormat(dc#1,1)",
        "wglCreateContext(dc#1)",
        "wglMakeCurrent(dc#1,rc#1)",
        "ShowWindow(#1,5)",
        "SetForegroundWindow(#1)",
        "SetFocus(#1)",
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(fullscreen);
    // ShowCursor keeps a counter, not a flag: hiding takes it from 0 to -1, so tear-down must show
    // the cursor exactly once to bring it back to 0.
    EXPECT_EQ(recorder::CursorCount(), -1);
    EXPECT_TRUE(recorder::ModeInForce());

    KillGLWindow();
    // The order matters: the display is restored first, the context is made non-current before it
    // is deleted, the device context is released while its window exists, and the class goes last
    // because it cannot be unregistered while a window uses it.
    const Strings teardown = {
        "ChangeDisplaySettingsA(NULL,0)", "ShowCursor(1)",      "wglMakeCurrent(NULL,NULL)",
        "wglDeleteContext(rc#1)",         "ReleaseDC(#1,dc#1)", "DestroyWindow(#1)",
        "UnregisterClassA(OpenGL,module)"};
    // Creation made exactly the calls in `expected`, so its size is the index of the first
    // tear-down call.
    EXPECT_EQ(CallsAfter(expected.size()), teardown);
    EXPECT_FALSE(recorder::ModeInForce());
    EXPECT_EQ(recorder::CursorCount(), 0);
    // The module handle outlives a clean tear-down; it is cleared only when unregistering the
    // class fails, as later tests check.
    EXPECT_TRUE(!hWnd && !hDC && !hRC && hInstance);
}

TEST_F(Window, EverySetupFailureUndoesWhatWasDoneAndSaysWhy) {
    struct Case {
        const char* failing; // operation made to fail
        std::string text;
        Strings release; // what KillGLWindow releases, after the display
    };
    // Everything there is to release once a rendering context exists, which is the case when
    // making it current or InitGL fails.
    const Strings all = {"wglMakeCurrent(NULL,NULL)", "wglDeleteContext(rc#1)",
                         "ReleaseDC(#1,dc#1)", "DestroyWindow(#1)",
                         "UnregisterClassA(OpenGL,module)"};
    // With a device context but no rendering context, tear-down skips both wgl calls and starts at
    // ReleaseDC.
    const Strings dcUp = {"ReleaseDC(#1,dc#1)", "DestroyWindow(#1)",
                          "UnregisterClassA(OpenGL,module)"};
    // Listed in the order creation reaches them, so the release lists grow from the class alone to
    // all five calls.
    const std::vector<Case> cases = {
        {"CreateWindowExA", "Window Creation Error.", {"UnregisterClassA(OpenGL,module)"}},
        {"GetDC",
         "Can't Create A GL Device Context.",
         {"DestroyWindow(#1)", "UnregisterClassA(OpenGL,module)"}},
        {"ChoosePixelFormat", "Can't Find A Suitable PixelFormat.", dcUp},
        {"SetPixelFormat", "Can't Set The PixelFormat.", dcUp},
        {"wglCreateContext", "Can't Create A GL Rendering Context.", dcUp},
        {"wglMakeCurrent", "Can't Activate The GL Rendering Context.", all},
        {"InitGL", "Initialization Failed.", all},
    };
    // The InitGL case changes the directory of the whole process, so the starting one is kept to
    // return to.
    char home[PATH_MAX];
    ASSERT_TRUE(getcwd(home, sizeof home));
    for (bool full : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.failing) + (full ? " full screen" : " windowed"));
            StartFresh();
            if (std::string(c.failing) == "InitGL") {
                // InitGL is not a window-system call the recorder could fail, so it is made to
                // fail by hiding its bitmap.
                ASSERT_EQ(chdir("/"), 0); // no Data/Particle.bmp there
            } else {
                recorder::FailCall(c.failing);
            }
            EXPECT_FALSE(CreateGLWindow("T", 640, 480, 16, full));
            // Done before the checks that can leave the test early, so that later tests still find
            // the data directory.
            ASSERT_EQ(chdir(home), 0);

            const Strings calls = Calls();
            size_t failed = 0;
            // For InitGL, the loader's box over the window comes first.
            const std::string at =
                std::string(c.failing) == "InitGL" ? "MessageBoxA(#1,\"Failed to open" : c.failing;
            // Recorded calls carry their arguments, so only the start of each is compared with the
            // operation's name. The first match is the failing call: tear-down's own
            // wglMakeCurrent comes later in the list.
            while (failed < calls.size() && calls[failed].compare(0, at.size(), at) != 0) {
                failed++;
            }
            ASSERT_LT(failed, calls.size());
            Strings expected;
            // In full screen the display and cursor are put back ahead of any release; in a window
            // neither call may appear.
            if (full) {
                expected = {"ChangeDisplaySettingsA(NULL,0)", "ShowCursor(1)"};
            }
            expected.insert(expected.end(), c.release.begin(), c.release.end());
            // The error box comes last, after everything has been released, so it is not hidden
            // behind a full-screen window.
            expected.push_back(Box(c.text, "ERROR", "0x30"));
            EXPECT_EQ(CallsAfter(failed + 1), expected);
            EXPECT_TRUE(!hWnd && !hDC && !hRC);
            EXPECT_FALSE(recorder::ModeInForce());
            EXPECT_EQ(recorder::CursorCount(), 0);
            EXPECT_FALSE(recorder::ClassRegistered("OpenGL"));
            EXPECT_EQ(recorder::LiveWindows(), 0);
        }
    }
}

TEST_F(Window, RegistrationFailureSaysSoAndReleasesNothing) {
    recorder::FailCall("RegisterClassA");
    // Full screen is asked for so that a mode change made before registration would show up in the
    // calls.
    EXPECT_FALSE(CreateGLWindow("T", 640, 480, 16, true));
    EXPECT_EQ(Calls().back(), Box("Failed To Register The Window Class.", "ERROR", "0x30"));
    EXPECT_TRUE(CallsNamed({"UnregisterClassA", "ChangeDisplaySettingsA"}).empty());
}

TEST_F(Window, RefusedModeAskesWhetherToRunInAWindow) {
    recorder::OfferFullscreen(false);
    const std::string question =
        Box("The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed "
            "Mode Instead?",
            "Jorv GL", "0x34");

    // Yes: a window with the windowed styles, the cursor left alone.
    recorder::AnswerMessageBoxes({IDYES});
    ASSERT_TRUE(CreateGLWindow("T", 640, 480, 16, true));
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(CallsNamed({"MessageBoxA"}), Strings{question});
    EXPECT_EQ(CallsNamed({"ShowCursor"}), Strings{});
    // "CreateWindowExA(" is 16 characters long, so position 16 means the extended style is the
    // first argument, here the windowed value although full screen was asked for.
    EXPECT_EQ(CallsNamed({"CreateWindowExA"})[0].find("ex=0x40100"), 16u);
    KillGLWindow();
    // The refused request is the only display call: after the fall-back `fullscreen` is false, so
    // KillGLWindow neither resets the mode nor shows the cursor.
    EXPECT_EQ(CallsNamed({"ChangeDisplaySettingsA", "ShowCursor"}), Strings{kModeRequest});

    // No: the program closes, with the class still registered and no window.
    StartFresh();
    recorder::OfferFullscreen(false);
    recorder::AnswerMessageBoxes({IDNO});
    EXPECT_FALSE(CreateGLWindow("T", 640, 480, 16, true));
    EXPECT_EQ(CallsNamed({"MessageBoxA"}),
              (Strings{question, Box("Program Will Now Close.", "ERROR", "0x10")}));
    EXPECT_TRUE(recorder::ClassRegistered("OpenGL"));
    EXPECT_TRUE(CallsNamed({"CreateWindowExA", "UnregisterClassA"}).empty());
}

TEST_F(Window, TearDownFailuresAreReportedAndTearDownGoesOn) {
    struct Case {
        const char* failing;
        int nth; // the call in KillGLWindow, counting those CreateGLWindow made
        std::string text;
        // A window that could not be destroyed keeps its class in use, so
        // the class cannot be unregistered either.
        bool classInUse;
    };
    // Only wglMakeCurrent is also called during creation, once, so its tear-down call is the
    // second; the other four are first called by KillGLWindow.
    const Case cases[] = {
        {"wglMakeCurrent", 2, "Release Of DC And RC Failed.", false},
        {"wglDeleteContext", 1, "Release Rendering Context Failed.", false},
        {"ReleaseDC", 1, "Release Device Context Failed.", false},
        {"DestroyWindow", 1, "Could Not Release hWnd.", true},
        {"UnregisterClassA", 1, "Could Not Unregister Class.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        StartFresh();
        ASSERT_TRUE(CreateGLWindow("T", 640, 480, 16, false));
        recorder::FailCall(c.failing, c.nth);
        const size_t before = Calls().size();
        KillGLWindow();
        Strings steps = {"wglMakeCurrent(NULL,NULL)", "wglDeleteContext(rc#1)",
                         "ReleaseDC(#1,dc#1)", "DestroyWindow(#1)",
                         "UnregisterClassA(OpenGL,module)"};
        for (size_t i = 0; i < steps.size(); i++) {
            // Puts the error box straight after the step that failed; the remaining steps stay in
            // the list because tear-down carries on. The loop must stop here, as the insertion has
            // shifted the entries after it.
            if (steps[i].compare(0, strlen(c.failing), c.failing) == 0) {
                steps.insert(steps.begin() + i + 1, Box(c.text, "SHUTDOWN ERROR", "0x40"));
                break;
            }
        }
        // For DestroyWindow the list grows from five entries to seven: its own box before
        // UnregisterClassA, and a second box after it.
        if (c.classInUse) {
            steps.push_back(Box("Could Not Unregister Class.", "SHUTDOWN ERROR", "0x40"));
        }
        EXPECT_EQ(CallsAfter(before), steps);
        EXPECT_TRUE(!hRC && !hDC && !hWnd);
        // The module handle must be null exactly when unregistering failed, whether made to fail
        // directly or because the window still held the class.
        EXPECT_EQ(hInstance == nullptr,
                  std::string(c.failing) == "UnregisterClassA" || c.classInUse);
    }
}

TEST_F(Window, TearDownAfterAFailedCreationReleasesNoStaleHandles) {
    ASSERT_TRUE(CreateGLWindow("T", 640, 480, 16, false));
    KillGLWindow();
    // The first creation above used up call one, so this fails the next one. Any handle left over
    // from the first window would then be released a second time.
    recorder::FailCall("CreateWindowExA", 2);
    const size_t before = Calls().size();
    EXPECT_FALSE(CreateGLWindow("T", 640, 480, 16, false));
    const Strings expected = {"UnregisterClassA(OpenGL,module)",
                              Box("Window Creation Error.", "ERROR", "0x30")};
    const Strings after = CallsAfter(before);
    ASSERT_GE(after.size(), 2u);
    // No window was made this time, so the class is all there is to undo.
    EXPECT_EQ(Strings(after.end() - 2, after.end()), expected);
    for (const std::string& call : after) {
        EXPECT_EQ(call.find("ReleaseDC"), std::string::npos);
        EXPECT_EQ(call.find("DestroyWindow"), std::string::npos);
    }
}

TEST_F(Window, TearDownWithNoClassSaysSoAndForgetsTheModule) {
    // Set by hand so that the null check at the end proves KillGLWindow cleared it.
    hInstance = GetModuleHandleA(nullptr);
    KillGLWindow();
    EXPECT_EQ(Calls().back(), Box("Could Not Unregister Class.", "SHUTDOWN ERROR", "0x40"));
    EXPECT_EQ(hInstance, nullptr);
}

TEST_F(Window, TheColourDepthIsFilledInOnceOnly) {
    ASSERT_TRUE(CreateGLWindow("T", 640, 480, 16, false));
    KillGLWindow();
    ASSERT_TRUE(CreateGLWindow("T", 640, 480, 32, false));
    // The second window asked for 32 bits, yet the request still holds the 16 from before. Every
    // other creation in these tests asks for 16, so the result does not depend on which test ran
    // first.
    EXPECT_EQ(recorder::LastPixelFormatRequest().cColorBits, 16);
    KillGLWindow();
}

TEST_F(Window, MessageHandler) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool activeAfter;
        Strings calls; // what the handler passed on
    };
    // The high word of wParam says whether the window is minimised, and it alone decides the flag:
    // losing focus keeps the program active, and a click on a minimised window does not wake it.
    // The two system commands are swallowed only on an exact match, so 0xf143 is passed on.
    const std::vector<Case> cases = {
        {"activated", WM_ACTIVATE, WA_ACTIVE, 0, true, {}},
        {"focus lost", WM_ACTIVATE, WA_INACTIVE, 0, true, {}},
        {"minimised", WM_ACTIVATE, WA_INACTIVE | (1 << 16), 0, false, {}},
        {"minimised and clicked", WM_ACTIVATE, WA_ACTIVE | (1 << 16), 0, false, {}},
        {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, true, {}},
        {"monitor power", WM_SYSCOMMAND, SC_MONITORPOWER, 2, true, {}},
        {"screen saver, low bits set",
         WM_SYSCOMMAND,
         SC_SCREENSAVE | 3,
         0,
         true,
         {"DefWindowProcA(NULL,0x112,0xf143,0x0)"}},
        {"other command",
         WM_SYSCOMMAND,
         0xF060,
         0,
         true,
         {"DefWindowProcA(NULL,0x112,0xf060,0x0)"}},
        {"close", WM_CLOSE, 0, 0, true, {"PostQuitMessage(0)"}},
        {"anything else", 0x0200, 1, 2, true, {"DefWindowProcA(NULL,0x200,0x1,0x2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        // Only activation messages may change the flag.
        active = c.message == WM_ACTIVATE ? !c.activeAfter : c.activeAfter;
        // The result is 0 on every path, including messages passed on to DefWindowProcA, so the
        // recorded calls are what tells handled and forwarded messages apart.
        EXPECT_EQ(WndProc(nullptr, c.message, c.wParam, c.lParam), 0);
        EXPECT_EQ(active, c.activeAfter);
        EXPECT_EQ(Calls(), c.calls);
    }

    // Minimise, then restore.
    WndProc(nullptr, WM_ACTIVATE, WA_INACTIVE | (1 << 16), 0);
    EXPECT_FALSE(active);
    WndProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(active);
}

TEST_F(Window, KeyMessagesFillTheKeyTable) {
    EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, VK_NUMPAD8, 1), 0);
    EXPECT_TRUE(keys[VK_NUMPAD8]);
    // Auto-repeat: another key-down with the previous-state bit set.
    EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, VK_NUMPAD8, 1 | (1 << 30)), 0);
    EXPECT_TRUE(keys[VK_NUMPAD8]);
    // A key-up has the top two bits of lParam set; the 3 is unsigned because the shift reaches the
    // sign bit of an int.
    EXPECT_EQ(WndProc(nullptr, WM_KEYUP, VK_NUMPAD8, 1 | (3u << 30)), 0);
    EXPECT_FALSE(keys[VK_NUMPAD8]);
    // 255 is the last entry of the table, so it must still be stored.
    EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, 255, 0), 0);
    EXPECT_TRUE(keys[255]);

    // Codes outside the table are ignored rather than written past it.
    bool before[256];
    memcpy(before, keys, sizeof keys);
    // The first code past the end, one well beyond it, and the largest WPARAM, which would pass a
    // range check made on a signed value.
    for (WPARAM code : {(WPARAM)256, (WPARAM)0x1234, (WPARAM)-1}) {
        EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, code, 0), 0);
        EXPECT_EQ(WndProc(nullptr, WM_KEYUP, code, 0), 0);
    }
    EXPECT_EQ(memcmp(before, keys, sizeof keys), 0);
    // Key messages end in the handler: none reaches DefWindowProcA, not even those with codes
    // outside the table.
    EXPECT_TRUE(Calls().empty());
}

#ifndef _WIN32 // needs an offscreen context
TEST_F(Window, SizeMessagesRefitTheProjection) {
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    // Width is in the low word of lParam and height in the high word. In the viewport read back,
    // entry 2 is the width and entry 3 the height.
    WndProc(nullptr, WM_SIZE, SIZE_RESTORED, 800 | (600 << 16));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    // Whatever the kind of size message; height 0 becomes 1.
    WndProc(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 0);
    // Without the change from 0 to 1, the width-to-height ratio would divide by zero.
    EXPECT_EQ(viewport[3], 1);

    // Before any context exists the message is handled and has no effect.
    ReleaseOffscreenContext();
    EXPECT_EQ(WndProc(nullptr, WM_SIZE, SIZE_RESTORED, 300 | (200 << 16)), 0);
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The new context still has a width of 0 and not 300, so the size sent while there was no
    // context was not kept and applied later.
    EXPECT_EQ(viewport[2], 0);
    ReleaseOffscreenContext();
}

#endif

} // namespace
