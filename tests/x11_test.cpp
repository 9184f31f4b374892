// The SDL window-system layer, and the shell on top of it, under a real X
// server (Xvfb, started by with-xvfb) with real key events and clicks.
#include "platform/gl.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/win32.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "support/x11_helpers.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

std::vector<MSG> g_nested; // messages the procedure saw, in order

LRESULT CALLBACK RecordingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    g_nested.push_back(MSG{w, message, wParam, lParam});
    return DefWindowProcA(w, message, wParam, lParam);
}

// The device context whose buffers Pump swaps, as the main loop draws a
// frame whenever the queue is empty; none, no frames.
HDC g_frameDC = nullptr;

// Pumps the queue for up to `seconds`, translating key-downs and drawing
// frames as the main loop does, and returns what was retrieved.
std::vector<MSG> Pump(double seconds, UINT stopAt = 0, WPARAM stopParam = 0) {
    std::vector<MSG> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            got.push_back(msg);
            TranslateMessage(&msg);
            if (stopAt && msg.message == stopAt && msg.wParam == stopParam) {
                break;
            }
        } else {
            if (g_frameDC) {
                SwapBuffers(g_frameDC);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return got;
}

const PIXELFORMATDESCRIPTOR kRequest = {40,
                                        1,
                                        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                                        PFD_TYPE_RGBA,
                                        16,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        16,
                                        0,
                                        0,
                                        PFD_MAIN_PLANE,
                                        0,
                                        0,
                                        0,
                                        0};

struct TestWindow {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
};

// A window as the program makes one, shown, with its context current.
TestWindow OpenWindow(const char* title, const PIXELFORMATDESCRIPTOR& pfd = kRequest) {
    TestWindow t;
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Test";
    RegisterClassA(&wc);
    RECT r = {0, 0, 640, 480};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    t.hwnd =
        CreateWindowExA(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, "Test", title,
                        WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    if (!t.hwnd) {
        return t;
    }
    t.dc = GetDC(t.hwnd);
    SetPixelFormat(t.dc, ChoosePixelFormat(t.dc, &pfd), &pfd);
    t.rc = wglCreateContext(t.dc);
    wglMakeCurrent(t.dc, t.rc);
    ShowWindow(t.hwnd, SW_SHOW);
    SetForegroundWindow(t.hwnd);
    SetFocus(t.hwnd);
    g_frameDC = t.dc;
    return t;
}

void CloseWindow(const TestWindow& t) {
    g_frameDC = nullptr;
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(t.rc);
    ReleaseDC(t.hwnd, t.dc);
    DestroyWindow(t.hwnd);
    UnregisterClassA("Test", nullptr);
    Pump(0.2);
}

TEST(Layer, WindowClassesAreATable) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Twice";
    EXPECT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_TRUE(UnregisterClassA("Twice", nullptr));
    EXPECT_FALSE(UnregisterClassA("Twice", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "Twice", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST(Layer, AWindowedRequestGivesAnExactClientAreaAndTheAskedContext) {
    RECT r = {0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_GT(r.right - r.left, 640);
    EXPECT_GT(r.bottom - r.top, 480);

    g_nested.clear();
    EXPECT_EQ(glGetString(GL_VERSION), nullptr); // nothing current yet
    TestWindow t = OpenWindow("Layer window");
    ASSERT_TRUE(t.hwnd && t.dc && t.rc);
    // The size message arrived inside CreateWindowExA, with the client size.
    ASSERT_FALSE(g_nested.empty());
    EXPECT_EQ(g_nested[0].message, (UINT)WM_SIZE);
    EXPECT_EQ(LOWORD(g_nested[0].lParam), 640);
    EXPECT_EQ(HIWORD(g_nested[0].lParam), 480);

    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    GLint viewport[4], doubleBuffer = 0, depth = 0, red = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_TRUE(doubleBuffer);
    EXPECT_GE(depth, 16);
    EXPECT_GE(red, 5);

    // Shown with the asked title and a client area of exactly 640 x 480.
    const unsigned long x = FindWindow("Layer window", 5);
    ASSERT_NE(x, 0u);
    Screenshot shot;
    ASSERT_TRUE(Grab(x, &shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);

    // A pixel format is set once only.
    EXPECT_FALSE(SetPixelFormat(t.dc, 1, &kRequest));
    EXPECT_TRUE(SwapBuffers(t.dc));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    EXPECT_TRUE(wglDeleteContext(t.rc));
    EXPECT_FALSE(wglDeleteContext(t.rc));
    EXPECT_EQ(ReleaseDC(t.hwnd, t.dc), 1);
    EXPECT_TRUE(DestroyWindow(t.hwnd));
    EXPECT_FALSE(DestroyWindow(t.hwnd));
    EXPECT_EQ(GetDC(t.hwnd), nullptr);
    EXPECT_TRUE(UnregisterClassA("Test", nullptr));
    // Gone from the X server too, once it has caught up (a loaded machine).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FindWindow("Layer window", 0) != 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(FindWindow("Layer window", 0), 0u);
}

TEST(Layer, AnotherPixelFormatRemakesTheHiddenWindow) {
    PIXELFORMATDESCRIPTOR single = kRequest;
    single.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    single.cDepthBits = 24;
    TestWindow t = OpenWindow("Single", single);
    ASSERT_TRUE(t.rc);
    GLint doubleBuffer = 1, depth = 0;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_FALSE(doubleBuffer);
    EXPECT_GE(depth, 24);
    CloseWindow(t);

    PIXELFORMATDESCRIPTOR unusable = kRequest;
    unusable.dwFlags = PFD_DRAW_TO_WINDOW; // no OpenGL
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Bad";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Bad", "Bad", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_EQ(ChoosePixelFormat(GetDC(w), &unusable), 0);
    EXPECT_EQ(wglCreateContext(GetDC(w)), nullptr); // no format set
    DestroyWindow(w);
    UnregisterClassA("Bad", nullptr);
}

TEST(Layer, RealKeysArriveAsVirtualKeysAndCharacters) {
    TestWindow t = OpenWindow("Keys");
    ASSERT_TRUE(t.hwnd);
    ASSERT_NE(FindWindow("Keys", 5), 0u);
    Pump(0.5);
    struct Case {
        const char* keysym;
        WPARAM vk;
        WPARAM character; // 0: none
    };
    const Case cases[] = {
        {"b", 'B', 'b'},
        {"7", '7', '7'},
        {"Escape", VK_ESCAPE, 27},
        {"Return", VK_RETURN, 13},
        {"space", VK_SPACE, ' '},
        {"Tab", VK_TAB, 9},
        {"F1", VK_F1, 0},
        {"Prior", VK_PRIOR, 0},
        {"Left", VK_LEFT, 0},
        {"KP_Up", VK_NUMPAD8, 0}, // keypad 8 with NumLock off
        // The main block's stand-ins for the keypad, as the keypad (NumLock
        // off, as the X server has it until KP_8 below).
        {"w", VK_NUMPAD8, 0},
        {"s", VK_NUMPAD2, 0},
        {"a", VK_NUMPAD4, 0},
        {"d", VK_NUMPAD6, 0},
        {"equal", VK_ADD, '+'},
        {"minus", VK_SUBTRACT, '-'},
        {"KP_8", VK_NUMPAD8, '8'}, // xdotool turns NumLock on around it
        {"KP_Add", VK_ADD, '+'},
        {"KP_Subtract", VK_SUBTRACT, '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        PressKey(c.keysym);
        const std::vector<MSG> got = Pump(3.0, WM_KEYUP, c.vk);
        std::vector<std::pair<UINT, WPARAM>> seen;
        for (const MSG& m : got) {
            const bool key = m.message == WM_KEYDOWN || m.message == WM_KEYUP;
            if ((key && m.wParam != VK_NUMLOCK) || m.message == WM_CHAR) {
                seen.push_back({m.message, m.wParam});
                EXPECT_EQ(m.hwnd, t.hwnd);
            }
        }
        std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, c.vk}};
        if (c.character) {
            expected.push_back({WM_CHAR, c.character});
        }
        expected.push_back({WM_KEYUP, c.vk});
        EXPECT_EQ(seen, expected);
    }
    CloseWindow(t);
}

// On a French (AZERTY) layout the stand-ins are where W A S D and = - are
// on a US keyboard, whatever the keys are called there; the letters go by
// their names. The keys are named to xdotool, which looks them up in the
// layout now in force.
TEST(Layer, OnAFrenchLayoutTheStandInsAreFoundByTheirPlace) {
    TestWindow t = OpenWindow("French keys");
    ASSERT_TRUE(t.hwnd);
    ASSERT_NE(FindWindow("French keys", 5), 0u);
    ASSERT_EQ(system("setxkbmap fr"), 0);
    Pump(0.5);
    const struct {
        const char* keysym;
        WPARAM vk;
    } cases[] = {
        {"z", VK_NUMPAD8},           // in W's place
        {"q", VK_NUMPAD4},           // in A's place
        {"parenright", VK_SUBTRACT}, // in -'s place
        {"equal", VK_ADD},
        {"w", 'W'}, // in Z's place: a letter, by its name
        {"a", 'A'}, // in Q's place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        ASSERT_EQ(system((std::string("xdotool key ") + c.keysym).c_str()), 0);
        std::vector<WPARAM> seen;
        for (const MSG& m : Pump(3.0, WM_KEYUP, c.vk)) {
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
                seen.push_back(m.wParam);
            }
        }
        EXPECT_EQ(seen, (std::vector<WPARAM>{c.vk, c.vk}));
    }
    ASSERT_EQ(system("setxkbmap us"), 0);
    CloseWindow(t);
}

// A press shorter than a frame (down and up between two frames) is still
// seen by one: its key-up waits in the layer until a frame has been drawn.
TEST(Layer, AKeyUpWaitsForAFrameDrawnSinceItsKeyDown) {
    TestWindow t = OpenWindow("Tap");
    ASSERT_TRUE(t.hwnd);
    ASSERT_NE(FindWindow("Tap", 5), 0u);
    Pump(0.5);
    g_frameDC = nullptr; // no frames for now
    const std::string f1 = KeyForXdotool("F1");
    ASSERT_EQ(system(("xdotool keydown " + f1 + " keyup " + f1).c_str()), 0);
    auto keys = [](const std::vector<MSG>& got) {
        std::vector<std::pair<UINT, WPARAM>> seen;
        for (const MSG& m : got) {
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
                seen.push_back({m.message, m.wParam});
            }
        }
        return seen;
    };
    using Seen = std::vector<std::pair<UINT, WPARAM>>;
    EXPECT_EQ(keys(Pump(1.0)), (Seen{{WM_KEYDOWN, VK_F1}}));
    SwapBuffers(t.dc);
    EXPECT_EQ(keys(Pump(1.0)), (Seen{{WM_KEYUP, VK_F1}}));
    CloseWindow(t);
}

TEST(Layer, MessageBoxesAnswerWithTheClickedButton) {
    struct Case {
        UINT type;
        int buttons, index;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, 2, 0, IDYES},
        {MB_YESNO | MB_ICONEXCLAMATION, 2, 1, IDNO},
        {MB_OK | MB_ICONINFORMATION, 1, 0, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ClickWhenShown("Pick one", c.buttons, c.index);
        EXPECT_EQ(MessageBoxA(nullptr, "Which will it be?", "Pick one", c.type), c.expected);
    }
}

TEST(Layer, EventsForADestroyedWindowAreDropped) {
    TestWindow t = OpenWindow("Short-lived");
    ASSERT_TRUE(t.hwnd);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(t.rc);
    DestroyWindow(t.hwnd);
    for (const MSG& m : Pump(0.5)) {
        EXPECT_NE(m.hwnd, t.hwnd) << "message " << m.message;
    }
    UnregisterClassA("Test", nullptr);
}

TEST(Layer, TerminationBecomesOneCloseRequest) {
    TestWindow t = OpenWindow("Terminated");
    ASSERT_TRUE(t.hwnd);
    Pump(0.3);
    raise(SIGTERM);
    int closes = 0;
    for (const MSG& m : Pump(1.0)) {
        if (m.message == WM_CLOSE) {
            EXPECT_EQ(m.hwnd, t.hwnd);
            closes++;
        }
    }
    EXPECT_EQ(closes, 1);
    CloseWindow(t);
}

TEST(Layer, AScreenWithout640x480RefusesTheMode) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    mode.dmBitsPerPel = 16;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    int w, h, bpp;
    EXPECT_FALSE(SdlModeInForce(&w, &h, &bpp));
}

// The shell on the real layer.
class Shell : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgram();
        ASSERT_TRUE(getcwd(home, sizeof home));
    }
    void TearDown() override {
        ASSERT_EQ(chdir(home), 0);
    }
    char home[PATH_MAX];
};

TEST_F(Shell, AWindowedStartShowsTheWindowWithAReadyContext) {
    ASSERT_TRUE(CreateGLWindow("Shell window", 640, 480, 16, false));
    ASSERT_NE(FindWindow("Shell window", 5), 0u);
    GLint viewport[4], binding = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_NE(binding, 0); // InitGL ran in this context
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    KillGLWindow();
    EXPECT_EQ(FindWindow("Shell window", 0.5), 0u);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
}

// The loader's box naming the file, over the window; then, with the window
// gone, "Initialization Failed.".
TEST_F(Shell, AMissingBitmapFailsAfterTheWindowIsGone) {
    char pattern[] = "/tmp/x11test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_EQ(chdir(pattern), 0);
    const std::string named = std::string(pattern) + "/named",
                      report = std::string(pattern) + "/count";
    ClickWhenShownCounting("Error", 1, 0, "Doomed window", named);
    ClickWhenShownCounting("ERROR", 1, 0, "Doomed window", report);
    EXPECT_FALSE(CreateGLWindow("Doomed window", 640, 480, 16, false));
    int windows = -1;
    std::ifstream(named) >> windows;
    EXPECT_EQ(windows, 1); // the window was up behind the loader's box
    windows = -1;
    std::ifstream(report) >> windows;
    EXPECT_EQ(windows, 0); // torn down before "Initialization Failed."
    EXPECT_EQ(hWnd, nullptr);
    unlink(named.c_str());
    unlink(report.c_str());
    rmdir(pattern);
}

TEST_F(Shell, FullScreenRefusedFallsBackToAWindowOnYes) {
    ClickWhenShown("Jorv GL", 2, 0);
    ASSERT_TRUE(CreateGLWindow("Fallback", 640, 480, 16, true));
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(SdlCursorCount(), 0);
    const unsigned long x = FindWindow("Fallback", 5);
    Screenshot shot;
    ASSERT_TRUE(Grab(x, &shot));
    EXPECT_EQ(shot.width, 640);
    KillGLWindow();
}

TEST_F(Shell, EveryRebuildMakesOneTextureInAFreshContext) {
    for (int i = 0; i < 50; i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(CreateGLWindow("Rebuilt", 640, 480, 16, false));
        EXPECT_EQ(texture[0], 1u); // the first name of a new context
        EXPECT_FALSE(glIsTexture(2));
        KillGLWindow();
    }
}

// Only on a 640 x 480 x 16 screen: every way out of a full-screen run goes
// through KillGLWindow, which gives the display its mode and the cursor back.
TEST_F(Shell, Screen640EveryExitRestoresTheDisplay) {
    struct Case {
        const char* name;
        std::string action; // run in the background once the window is up
        int status;
    };
    // SDL turns SIGINT into a close request only where SIGINT is at its
    // default when the display is opened: a suite started as a background
    // job of a shell inherits it ignored, and the user's Ctrl+C is ours to
    // give here. Open the display afresh with the default in place.
    signal(SIGINT, SIG_DFL);
    SdlPlatformQuit();
    const std::string pid = std::to_string(getpid());
    const std::string title = "The Karvanda 2007 - YEAH - Vessmar demo ?";
    const Case cases[] = {
        {"close button", std::string(X11_CLOSE_PATH) + " '" + title + "'", 0},
        {"SIGTERM", "kill -TERM " + pid, 0},
        {"Ctrl+C", "kill -INT " + pid, 0},
        // Held until the window goes: the loop reads keys between messages.
        {"Escape",
         "xdotool keydown Escape; while xdotool search --name Karvanda; do sleep 0.1; done; "
         "xdotool keyup Escape",
         27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgram();
        ClickWhenShown("Start FullScreen?", 2, 0);
        const std::string background = "(" + std::string(X11_SHOT_PATH) + " --wait-glow '" + title +
                                       "' && " + c.action + ") >/dev/null 2>&1 &";
        ASSERT_EQ(system(background.c_str()), 0);
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), c.status);
        int w, h, bpp;
        EXPECT_FALSE(SdlModeInForce(&w, &h, &bpp));
        EXPECT_EQ(SdlCursorCount(), 0);
        EXPECT_EQ(FindWindow(title, 0.5), 0u);
        // Let the window's last events drain before the next run.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

// Only on a 640 x 480 x 16 screen.
TEST_F(Shell, Screen640FullScreenTakesTheModeAndGivesItBack) {
    ASSERT_TRUE(CreateGLWindow("Full", 640, 480, 16, true));
    EXPECT_TRUE(fullscreen);
    int w = 0, h = 0, bpp = 0;
    ASSERT_TRUE(SdlModeInForce(&w, &h, &bpp));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(bpp, 16);
    EXPECT_EQ(SdlCursorCount(), -1);
    const unsigned long x = FindWindow("Full", 5);
    Display* d = XOpenDisplay(nullptr);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, x, &a));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
    XCloseDisplay(d);
    KillGLWindow();
    EXPECT_FALSE(SdlModeInForce(&w, &h, &bpp));
    EXPECT_EQ(SdlCursorCount(), 0);
}

} // namespace
