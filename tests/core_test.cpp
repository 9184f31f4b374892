// The shared core's own rules, with no display: the window system of the
// SDL and browser layers, run over the recording backend.
#include "platform/core/core.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
    HWND w;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen& o) const {
        return w == o.w && message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};
std::vector<Seen> seen;

LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(Seen{w, message, wParam, lParam});
    return 0;
}

const DWORD kFramed = WS_OVERLAPPEDWINDOW;

class Core : public ::testing::Test {
  protected:
    void SetUp() override {
        recorder::Reset();
        seen.clear();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Procedure;
        wc.lpszClassName = "Test";
        ASSERT_TRUE(RegisterClassA(&wc));
    }
    void TearDown() override {
        recorder::Reset();
    }
    static HWND Make(DWORD style = kFramed, int width = 648, int height = 511) {
        HWND w = CreateWindowExA(0, "Test", "t", style, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
        seen.clear();
        return w;
    }
    // Everything the queue hands out now, dispatched.
    static std::vector<Seen> Pump() {
        seen.clear();
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                seen.push_back(Seen{nullptr, WM_QUIT, m.wParam, 0});
                continue;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return seen;
    }
    static void Frame(HWND w) {
        ASSERT_TRUE(SwapBuffers(GetDC(w)));
    }
};

const LPARAM kDown = 1, kRepeat = 1 | 1 << 30, kUp = 1 | (LPARAM)3 << 30;

TEST_F(Core, AWindowGetsItsSizeAsItIsMadeAndIsActivatedWhenShown) {
    HWND w = CreateWindowExA(0, "Test", "t", kFramed, 0, 0, 648, 511, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(w);
    // The frame taken off again: the client area the program asked for.
    EXPECT_EQ(seen, (std::vector<Seen>{{w, WM_SIZE, SIZE_RESTORED, MakeLParam(640, 480)}}));
    EXPECT_EQ(recorder::NativeCalls().back(),
              "NativeCreateWindow(#1 t style=0xcf0000 at=4,27 client=640x480)");
    seen.clear();
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(seen, (std::vector<Seen>{{w, WM_ACTIVATE, MakeWParam(WA_ACTIVE, 0), 0}}));

    RECT r = {0, 0, 640, 480};
    AdjustWindowRectEx(&r, kFramed, FALSE, 0);
    EXPECT_EQ(r.right - r.left, 648);
    EXPECT_EQ(r.bottom - r.top, 511);
    r = RECT{0, 0, 640, 480};
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
    EXPECT_EQ(r.right - r.left, 640); // a pop-up has no frame
}

// The window system's reports in turn, after the window was shown active:
// each reaches the program only as a change of what it was told last.
TEST_F(Core, ActivationIsToldOnlyWhenItChanges) {
    HWND w = Make();
    ShowWindow(w, SW_SHOW);
    struct Step {
        const char* report;
        bool active, minimized;
        bool told;
    };
    const Step steps[] = {
        {"the focus, late, of the window shown", true, false, false},
        {"the focus lost", false, false, true},
        {"lost again", false, false, false},
        {"minimised", false, true, true},
        {"the focus lost as it minimises", false, true, false},
        {"restored", true, false, true},
        {"the focus that comes with it", true, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.report);
        PostActivate(w, s.active, s.minimized);
        const std::vector<Seen> told = {
            {w, WM_ACTIVATE, MakeWParam(s.active ? WA_ACTIVE : WA_INACTIVE, s.minimized), 0}};
        EXPECT_EQ(Pump(), s.told ? told : std::vector<Seen>{});
    }
}

TEST_F(Core, AWindowTheNativeSideRefusesIsNotMade) {
    recorder::FailCall("NativeCreateWindow");
    EXPECT_FALSE(CreateWindowExA(0, "Test", "t", kFramed, 0, 0, 648, 511, nullptr, nullptr, nullptr,
                                 nullptr));
    EXPECT_TRUE(seen.empty()); // no WM_SIZE for a window that is not there
    EXPECT_EQ(recorder::LiveWindows(), 0);
}

TEST_F(Core, MessagesComeInOrderWithTheCharacterRightAfterItsKey) {
    HWND w = Make();
    Post(w, WM_SIZE, SIZE_RESTORED, MakeLParam(1, 2));
    PostKey(w, true, 'A', false, 30);
    PostQuitMessage(5);
    const std::vector<Seen> expected = {
        {w, WM_SIZE, SIZE_RESTORED, MakeLParam(1, 2)},
        {w, WM_KEYDOWN, 'A', 1 | 30 << 16},
        {w, WM_CHAR, 'a', 1 | 30 << 16},
        {nullptr, WM_QUIT, 5, 0},
    };
    EXPECT_EQ(Pump(), expected);
}

TEST_F(Core, AKeyMessageCarriesWin32sLParam) {
    HWND w = Make(WS_POPUP);
    PostKey(w, true, VK_F1, false, 0x43);
    PostKey(w, true, VK_F1, true, 0x43);
    Frame(w);
    PostKey(w, false, VK_F1, false, 0x43);
    const std::vector<Seen> expected = {
        {w, WM_KEYDOWN, VK_F1, kDown | 0x43 << 16},
        {w, WM_KEYDOWN, VK_F1, kRepeat | 0x43 << 16},
        {w, WM_KEYUP, VK_F1, kUp | 0x43 << 16},
    };
    EXPECT_EQ(Pump(), expected);
}

// Key messages as the window system delivers them, against frames drawn.
TEST_F(Core, AKeyUpWaitsUntilAFrameHasBeenDrawnSinceItsKeyDown) {
    struct Step {
        char what; // d down, u up, f a frame, p pump
        UINT vk;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<UINT, WPARAM>> expected; // message, key, over all pumps
    };
    const Case cases[] = {
        {"a tap between frames waits for the frame",
         {{'d', VK_TAB}, {'u', VK_TAB}, {'p', 0}, {'f', 0}, {'p', 0}},
         {{WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}}},
        {"a key-up after a frame comes at once",
         {{'d', VK_TAB}, {'f', 0}, {'u', VK_TAB}, {'p', 0}},
         {{WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}}},
        {"a second tap waits behind the first, in order",
         {{'d', VK_TAB},
          {'u', VK_TAB},
          {'d', VK_TAB},
          {'u', VK_TAB},
          {'p', 0},
          {'f', 0},
          {'p', 0},
          {'f', 0},
          {'p', 0}},
         {{WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}}},
        {"other keys do not wait for a held one",
         {{'d', VK_TAB}, {'u', VK_TAB}, {'d', VK_SPACE}, {'p', 0}, {'f', 0}, {'p', 0}},
         {{WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_TAB}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder::Reset();
        SetUp();
        HWND w = Make(WS_POPUP);
        std::vector<std::pair<UINT, WPARAM>> got;
        std::vector<std::pair<UINT, WPARAM>> beforeFirstFrame;
        bool framed = false;
        for (const Step& s : c.steps) {
            if (s.what == 'd' || s.what == 'u') {
                PostKey(w, s.what == 'd', s.vk);
            } else if (s.what == 'f') {
                Frame(w);
                framed = true;
            } else {
                for (const Seen& m : Pump()) {
                    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
                        got.push_back({m.message, m.wParam});
                        if (!framed) {
                            beforeFirstFrame.push_back({m.message, m.wParam});
                        }
                    }
                }
            }
        }
        EXPECT_EQ(got, c.expected);
        for (const auto& m : beforeFirstFrame) {
            // Before any frame, no key-up of a key pressed since.
            EXPECT_NE(m.first, (UINT)WM_KEYUP);
        }
    }
}

// F1 destroys the window while its key-up may still wait for a frame; the
// key table that key-up clears is the program's, so the next window's
// frame lets it through to that window.
TEST_F(Core, AKeyUpHeldForADestroyedWindowGoesToTheWindowShownNext) {
    HWND old = Make(WS_POPUP);
    PostKey(old, true, VK_UP);
    Pump();
    PostKey(old, false, VK_UP); // held: no frame since the key-down
    HWND next = Make(WS_POPUP); // made before the old one goes: another address
    ASSERT_NE(next, old);
    DestroyWindow(old);
    Frame(next);
    EXPECT_EQ(Pump(), (std::vector<Seen>{{next, WM_KEYUP, VK_UP, kUp}}));
    EXPECT_FALSE(core.keys.down[VK_UP]);
}

// A release the window system will report late, told to the core at once.
TEST_F(Core, AKeyReleasedMeanwhileComesInItsPlaceAndItsLateReportIsDropped) {
    struct Case {
        const char* name;
        bool framed; // a frame drawn since the key-down
        bool again;  // the key pressed again before the late report
        std::vector<std::pair<UINT, WPARAM>> expected;
    };
    const Case cases[] = {
        {"after a frame",
         true,
         false,
         {{WM_KEYDOWN, VK_F1}, {WM_KEYUP, VK_F1}, {WM_KEYDOWN, VK_ESCAPE}}},
        {"before a frame: it waits for one, Escape does not",
         false,
         false,
         {{WM_KEYDOWN, VK_F1}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_F1}}},
        {"pressed again: the new press and its release pass",
         true,
         true,
         {{WM_KEYDOWN, VK_F1},
          {WM_KEYUP, VK_F1},
          {WM_KEYDOWN, VK_ESCAPE},
          {WM_KEYDOWN, VK_F1},
          {WM_KEYUP, VK_F1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder::Reset();
        SetUp();
        HWND w = Make(WS_POPUP);
        PostKey(w, true, VK_F1);
        if (c.framed) {
            Frame(w);
        }
        PostKeyReleasedMeanwhile(w, VK_F1);
        PostKeyReleasedMeanwhile(w, VK_F1); // once is enough
        PostKey(w, true, VK_ESCAPE);
        if (c.again) {
            PostKey(w, true, VK_F1);
            Frame(w);
        }
        PostKey(w, false, VK_F1); // the window system's own report
        if (!c.framed) {
            Frame(w);
        }
        std::vector<std::pair<UINT, WPARAM>> got;
        for (const Seen& m : Pump()) {
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
                got.push_back({m.message, m.wParam});
            }
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(core.keys.down[VK_F1]);
    }
}

TEST_F(Core, AKeyNotDownOrWithAReleaseWaitingIsNotReleasedAgain) {
    HWND w = Make(WS_POPUP);
    PostKeyReleasedMeanwhile(w, VK_SPACE); // never pressed
    PostKey(w, true, VK_TAB);
    PostKey(w, false, VK_TAB);           // waits for a frame
    PostKeyReleasedMeanwhile(w, VK_TAB); // reported already
    Frame(w);
    EXPECT_EQ(Pump(), (std::vector<Seen>{{w, WM_KEYDOWN, VK_TAB, kDown},
                                         {w, WM_CHAR, '\t', kDown},
                                         {w, WM_KEYUP, VK_TAB, kUp}}));
    PostKey(w, false, VK_SPACE); // a report of its own still passes
    EXPECT_EQ(Pump(), (std::vector<Seen>{{w, WM_KEYUP, VK_SPACE, kUp}}));
}

// A refused native call's reason reaches standard error only when asked
// for; what the program is told stays the same.
TEST_F(Core, ARefusedCallsReasonIsWrittenWhenAskedFor) {
    struct Case {
        const char* asked; // PARTICLE_FOUNTAIN_DEBUG, null for unset
        bool written;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "unset");
        recorder::Reset();
        SetUp();
        if (c.asked) {
            setenv("PARTICLE_FOUNTAIN_DEBUG", c.asked, 1);
        } else {
            unsetenv("PARTICLE_FOUNTAIN_DEBUG");
        }
        HWND w = Make(WS_POPUP);
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
        ASSERT_TRUE(SetPixelFormat(GetDC(w), ChoosePixelFormat(GetDC(w), &pfd), &pfd));
        recorder::FailCall("NativeCreateContext");
        testing::internal::CaptureStderr();
        EXPECT_EQ(wglCreateContext(GetDC(w)), nullptr);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, c.written ? "particle-fountain: NativeCreateContext failed: refused by "
                                       "the test\n"
                                     : "");
    }
    unsetenv("PARTICLE_FOUNTAIN_DEBUG");
}

TEST_F(Core, ADestroyedWindowsQueuedMessagesAreDropped) {
    HWND a = Make(WS_POPUP), b = Make(WS_POPUP);
    Post(a, WM_SIZE, 0, 0);
    Post(b, WM_SIZE, 0, 0);
    DestroyWindow(a);
    EXPECT_EQ(Pump(), (std::vector<Seen>{{b, WM_SIZE, 0, 0}}));
}

TEST_F(Core, ReleaseKeysLetsGoOfEveryKeyStillDown) {
    HWND w = Make(WS_POPUP);
    PostKey(w, true, VK_LEFT);
    PostKey(w, true, VK_NUMPAD8);
    Frame(w);
    Pump();
    ReleaseKeys(w);
    EXPECT_EQ(Pump(),
              (std::vector<Seen>{{w, WM_KEYUP, VK_LEFT, kUp}, {w, WM_KEYUP, VK_NUMPAD8, kUp}}));
}

// A key whose messages wait for a frame is let go once, after them, and
// only if they leave it down.
TEST_F(Core, ReleaseKeysCountsTheMessagesWaitingForAFrame) {
    struct Case {
        const char* name;
        std::vector<bool> presses;   // key-downs (true) and key-ups, before a frame
        std::vector<UINT> frames[2]; // what each of the next two frames lets through
    };
    const Case cases[] = {
        {"tapped", {true, false}, {{WM_KEYUP}, {}}},
        {"tapped and pressed again", {true, false, true}, {{WM_KEYUP, WM_KEYDOWN}, {WM_KEYUP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        HWND w = Make(WS_POPUP);
        for (bool down : c.presses) {
            PostKey(w, down, VK_LEFT);
        }
        ReleaseKeys(w);
        EXPECT_EQ(Pump(), (std::vector<Seen>{{w, WM_KEYDOWN, VK_LEFT, kDown}}));
        for (const std::vector<UINT>& passed : c.frames) {
            Frame(w);
            std::vector<Seen> expected;
            for (UINT message : passed) {
                expected.push_back({w, message, VK_LEFT, message == WM_KEYUP ? kUp : kDown});
            }
            EXPECT_EQ(Pump(), expected);
        }
    }
}

TEST_F(Core, ACloseRequestGoesToTheFirstWindowOrEndsTheLoop) {
    RequestClose();
    EXPECT_EQ(Pump(), (std::vector<Seen>{{nullptr, WM_QUIT, 0, 0}}));
    HWND first = Make(WS_POPUP);
    Make(WS_POPUP);
    RequestClose();
    EXPECT_EQ(Pump(), (std::vector<Seen>{{first, WM_CLOSE, 0, 0}}));
    // Left to the default, a close request destroys the window.
    DefWindowProcA(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(KnownWindow(first));
}

TEST_F(Core, FocusIsTheLastWindowGivenItUntilThatWindowGoes) {
    HWND a = Make(WS_POPUP), b = Make(WS_POPUP);
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(b), nullptr); // not a window any more: nothing changes
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Core, TheCursorIsShownWhileItsCounterIsZeroOrMore) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    const std::vector<std::string> expected = {
        "NativeShowCursor(hidden)", "NativeShowCursor(hidden)", "NativeShowCursor(hidden)",
        "NativeShowCursor(shown)"};
    EXPECT_EQ(recorder::NativeCalls(), expected);
}

TEST_F(Core, AClassIsRegisteredOnceAndKeptWhileAWindowUsesIt) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "Test";
    EXPECT_FALSE(RegisterClassA(&wc)); // already there
    wc.lpfnWndProc = nullptr;
    wc.lpszClassName = "Other";
    EXPECT_FALSE(RegisterClassA(&wc)); // no procedure
    EXPECT_FALSE(CreateWindowExA(0, "Other", "t", kFramed, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr));
    HWND w = Make();
    EXPECT_FALSE(UnregisterClassA("Test", nullptr));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("Test", nullptr));
    EXPECT_FALSE(recorder::ClassRegistered("Test"));
    EXPECT_FALSE(UnregisterClassA("Test", nullptr));
}

TEST_F(Core, PixelFormatAndContextCallsNeedAWindowAndAFormat) {
    HWND w = Make();
    HDC dc = GetDC(w);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    EXPECT_FALSE(wglCreateContext(dc)); // no format yet
    const int format = ChoosePixelFormat(dc, &pfd);
    ASSERT_EQ(format, 1);
    EXPECT_FALSE(SetPixelFormat(dc, 2, &pfd)); // out of range
    EXPECT_TRUE(SetPixelFormat(dc, format, &pfd));
    EXPECT_FALSE(SetPixelFormat(dc, format, &pfd)); // once only
    HGLRC rc = wglCreateContext(dc);
    ASSERT_TRUE(rc);
    EXPECT_TRUE(wglMakeCurrent(dc, rc));
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_FALSE(wglDeleteContext(rc)); // gone
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
    pfd.nVersion = 2;
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0); // not a sound request
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    DestroyWindow(w);
    EXPECT_EQ(GetDC(w), nullptr);
}

} // namespace

#ifndef NDEBUG
// Where the asserts are on (the sanitized build), a layer that hands the
// core a window it does not know, or a key code beyond its tables, stops
// there, before anything is queued for it.
TEST(CoreAsserts, ALayersBadArgumentsStopThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CoreWindow record = {};
    HWND stranger = WindowHandle(&record);
    EXPECT_DEATH(PostActivate(stranger, true, false), "KnownWindow");
    EXPECT_DEATH(PostActivate(nullptr, true, false), "KnownWindow");
    EXPECT_DEATH(PostKey(stranger, true, VK_F1), "KnownWindow");
    EXPECT_DEATH(PostKey(nullptr, true, 0x170), "vk < 256");
    EXPECT_DEATH(ReleaseKeys(stranger), "KnownWindow");
}
#endif
