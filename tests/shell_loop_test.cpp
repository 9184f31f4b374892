// WinMain driven through the window-system double: the start-up question,
// the controls pass by pass, F1, minimising, and the exit status.
#include "fountain/fountain.h"
#include "platform/core/core_keys.h"
#include "support/recorder.h"
#include "platform/gl.h"
#include "scene/scene.h"
#include "shell/shell.h"
#ifndef _WIN32
#include "support/gl_context.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The program as it starts, on a fresh window system.
void StartFresh() {
    ResetProgram();
    recorder::Reset();
}

using recorder::CallsNamed;
using recorder::ScheduleMessage;
typedef std::vector<std::string> Strings;

int RunProgram() {
    return WinMain(nullptr, nullptr, nullptr, 0);
}

// Holds `key` down from the first idle pass on.
void Hold(UINT key, int fromPass = 0) {
    ScheduleMessage(fromPass, WM_KEYDOWN, key, 1);
}
void Release(UINT key, int atPass) {
    ScheduleMessage(atPass, WM_KEYUP, key, 1 | (3u << 30));
}
// Ends the loop after `passes` idle passes.
void StopAfter(int passes) {
    ScheduleMessage(passes, WM_QUIT, 0);
}

class Loop : public ::testing::Test {
  protected:
    void SetUp() override {
        StartFresh();
    }

    // Runs a windowed (No) or full-screen (Yes) program for `passes` idle
    // passes, recording a value as each pass begins.
    template <typename T> std::vector<T> Record(bool full, int passes, T (*value)()) {
        recorder::AnswerMessageBoxes({full ? IDYES : IDNO});
        std::vector<T> seen;
        recorder::OnIdle([&](int) { seen.push_back(value()); });
        StopAfter(passes);
        RunProgram();
        seen.push_back(value()); // after the last pass
        seen.erase(seen.begin());
        return seen; // entry i: the value after idle pass i + 1
    }
};

// How many passes changed the value, and where it ended.
template <typename T> int Changes(const std::vector<T>& values, T start) {
    int n = 0;
    for (const T& v : values) {
        n += !(v == start);
        start = v;
    }
    return n;
}

float Slowdown() {
    return slowdown;
}
float Xspeed() {
    return xspeed;
}
float Yspeed() {
    return yspeed;
}
float Zoom() {
    return zoom;
}
uint32_t Col() {
    return col;
}

TEST_F(Loop, TheStartQuestion) {
    recorder::AnswerMessageBoxes({IDNO});
    StopAfter(0);
    RunProgram();
    EXPECT_EQ(CallsNamed({"MessageBoxA"})[0],
              "MessageBoxA(NULL,\"Tolbrick ? - > Would You Like To Run In Fullscreen Mode?\","
              "\"Start FullScreen?\",0x24)");
    EXPECT_NE(CallsNamed({"CreateWindowExA"})[0].find(
                  " title=The Karvanda 2007 - YEAH - Vessmar demo ? style="),
              std::string::npos);
}

TEST_F(Loop, StartModeDecidesTheSlowdown) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool offered;
        bool full;
        float slowdown;
    };
    const Case cases[] = {
        {"No: windowed", {IDNO}, true, false, 1.0f},
        {"Yes: full screen", {IDYES}, true, true, 5.0f},
        {"closed box counts as Yes", {0}, true, true, 5.0f},
        {"Yes, refused, then a window", {IDYES, IDYES}, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        recorder::AnswerMessageBoxes(c.answers);
        recorder::OfferFullscreen(c.offered);
        StopAfter(2);
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(fullscreen, c.full);
        EXPECT_EQ(slowdown, c.slowdown);
    }
}

TEST_F(Loop, AFailedStartReturnsZeroAtOnce) {
    recorder::AnswerMessageBoxes({IDNO});
    recorder::FailCall("CreateWindowExA");
    StopAfter(5);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(CallsNamed({"SwapBuffers"}).empty());
    EXPECT_EQ(recorder::IdlePasses(), 0);
}

TEST_F(Loop, EscapeEndsWithTheLastMessagesParameterAndShowsNoMoreFrames) {
    recorder::AnswerMessageBoxes({IDNO});
    Hold(VK_ESCAPE, 5);
    StopAfter(50);
    EXPECT_EQ(RunProgram(), 27);
    EXPECT_EQ(CallsNamed({"SwapBuffers"}).size(), 5u);
    EXPECT_EQ(recorder::Calls().back(), "UnregisterClassA(OpenGL,module)");
    EXPECT_EQ(recorder::LiveWindows(), 0);
}

TEST_F(Loop, ACloseRequestEndsWithStatusZero) {
    recorder::AnswerMessageBoxes({IDYES});
    ScheduleMessage(3, WM_CLOSE);
    StopAfter(50);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(CallsNamed({"PostQuitMessage"}), Strings{"PostQuitMessage(0)"});
    EXPECT_EQ(CallsNamed({"SwapBuffers"}).size(), 3u);
    EXPECT_FALSE(recorder::ModeInForce()); // full screen left
    EXPECT_EQ(recorder::CursorCount(), 0);
}

TEST_F(Loop, HeldKeysStepTheSettingsUpToTheirLimits) {
    struct Case {
        const char* name;
        bool full;
        UINT key;
        float (*value)();
        int passes;
        int changes;
        float end;
        float tolerance;
    };
    const Case cases[] = {
        {"keypad - from 1.0", false, VK_SUBTRACT, Slowdown, 400, 301, 4.009997f, 1e-6f},
        {"keypad + from 5.0", true, VK_ADD, Slowdown, 400, 300, 1.999979f, 1e-6f},
        {"keypad + from 1.0 does nothing", false, VK_ADD, Slowdown, 50, 0, 1.0f, 0},
        {"keypad - from 5.0 does nothing", true, VK_SUBTRACT, Slowdown, 50, 0, 5.0f, 0},
        {"Right", false, VK_RIGHT, Xspeed, 300, 100, 200.0f, 0},
        {"Left", false, VK_LEFT, Xspeed, 300, 200, -200.0f, 0},
        {"Up", false, VK_UP, Yspeed, 300, 200, 200.0f, 0},
        {"Down", false, VK_DOWN, Yspeed, 300, 200, -200.0f, 0},
        {"Page Up, no limit", false, VK_PRIOR, Zoom, 100, 100, -70.0f + 220.0f, 0.01f},
        {"Page Down, no limit", false, VK_NEXT, Zoom, 1000, 1000, -70.0f - 100.0f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        Hold(c.key);
        const float start = c.full ? (c.value == Slowdown ? 5.0f : c.value()) : c.value();
        const std::vector<float> seen = Record(c.full, c.passes, c.value);
        EXPECT_EQ(Changes(seen, start), c.changes);
        EXPECT_NEAR(seen.back(), c.end, c.tolerance);
    }
}

TEST_F(Loop, RightAndLeftAreUneven) {
    Hold(VK_RIGHT);
    Release(VK_RIGHT, 150);
    Hold(VK_LEFT, 150);
    Release(VK_LEFT, 151);
    Hold(VK_RIGHT, 151);
    const std::vector<float> seen = Record(false, 300, Xspeed);
    EXPECT_EQ(seen[99], 200.0f); // after 100 passes
    EXPECT_EQ(seen[149], 200.0f);
    EXPECT_EQ(seen[150], 199.0f); // one pass of Left
    EXPECT_EQ(seen[151], 201.0f); // Right again: 199 < 200, so + 2
    EXPECT_EQ(seen.back(), 201.0f);
}

TEST_F(Loop, KeysApplyInTheTablesOrder) {
    // From 3.0 both act: + takes 0.01 off, then - (now below 4) adds it.
    slowdown = 3.0f;
    Hold(VK_ADD);
    Hold(VK_SUBTRACT);
    recorder::AnswerMessageBoxes({IDNO});
    StopAfter(1);
    RunProgram();
    EXPECT_EQ(slowdown, 3.0f - 0.01f + 0.01f);
    // From 4.0 + acts first and brings it below 4, so - acts too.
    StartFresh();
    slowdown = 4.0f;
    Hold(VK_ADD);
    Hold(VK_SUBTRACT);
    recorder::AnswerMessageBoxes({IDNO});
    StopAfter(1);
    RunProgram();
    EXPECT_EQ(slowdown, 4.0f - 0.01f + 0.01f);
}

TEST_F(Loop, ColourCyclesEveryTwentySixthPassFromThe27th) {
    const std::vector<uint32_t> seen = Record(false, 200, Col);
    std::vector<int> steps;
    for (size_t i = 0; i < seen.size(); i++) {
        if (seen[i] != (i ? seen[i - 1] : 0u)) {
            steps.push_back((int)i + 1);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{27, 53, 79, 105, 131, 157, 183}));
    EXPECT_FALSE(sp); // set and cleared within each stepping pass
}

TEST_F(Loop, ColourWrapsAfterRowEleven) {
    col = 11;
    Hold(VK_SPACE);
    Record(false, 3, Col);
    EXPECT_EQ(col, 0u);
}

TEST_F(Loop, HeldSpaceStepsOnceAndStopsCycling) {
    Hold(VK_SPACE, 2);
    const std::vector<uint32_t> seen = Record(false, 200, Col);
    EXPECT_EQ(Changes(seen, 0u), 1);
    EXPECT_EQ(seen[2], 1u); // on the third pass
    EXPECT_FALSE(rainbow);
    EXPECT_TRUE(sp);
}

TEST_F(Loop, HeldReturnTogglesOnce) {
    Hold(VK_RETURN, 1);
    Record(false, 100, Col);
    EXPECT_FALSE(rainbow);
    EXPECT_TRUE(rp);
    StartFresh();
    Hold(VK_RETURN, 1);
    Release(VK_RETURN, 5);
    Hold(VK_RETURN, 10);
    Record(false, 12, Col);
    EXPECT_TRUE(rainbow);
}

TEST_F(Loop, ReturnAfterALongPauseStepsTheColourAtOnce) {
    // Space stops cycling on pass 1; Return switches it on again on pass 61.
    Hold(VK_SPACE);
    Release(VK_SPACE, 1);
    Hold(VK_RETURN, 60);
    Release(VK_RETURN, 61);
    const std::vector<uint32_t> seen = Record(false, 80, Col);
    EXPECT_EQ(seen[0], 1u);
    EXPECT_EQ(seen[59], 1u);
    EXPECT_EQ(seen[60], 2u); // on the pass Return was seen
    EXPECT_TRUE(rainbow);
}

TEST_F(Loop, F1RebuildsTheWindowInTheOtherMode) {
    recorder::AnswerMessageBoxes({IDNO});
    Hold(VK_F1, 3);
    Release(VK_F1, 4);
    StopAfter(6);
    // Where the particles were when F1 came.
    std::vector<float> xAtToggle;
    recorder::OnIdle([&](int pass) {
        if (pass == 4) {
            xAtToggle = {particle[0].xpos, particle[9999].xpos};
        }
    });
    EXPECT_EQ(RunProgram(), 0);
    const Strings created = CallsNamed({"CreateWindowExA"});
    ASSERT_EQ(created.size(), 2u);
    EXPECT_NE(created[1].find("title=Vessmar demo style=0x86000000"), std::string::npos);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(slowdown, 1.0f); // not set by a toggle
    EXPECT_FALSE(keys[VK_F1]);
    EXPECT_EQ(CallsNamed({"DestroyWindow"}), (Strings{"DestroyWindow(#1)", "DestroyWindow(#2)"}));
    EXPECT_EQ(CallsNamed({"ChangeDisplaySettingsA"}).size(), 2u); // into full screen, then out
}

TEST_F(Loop, F1ReseedsThePoolInPlace) {
    // Steer gravity and let particles re-emit in colour row 3 first.
    recorder::AnswerMessageBoxes({IDNO});
    Hold(VK_NUMPAD8, 0);
    Release(VK_NUMPAD8, 10);
    Hold(VK_F1, 599); // acted on at the end of pass 600
    Release(VK_F1, 600);
    rainbow = false;
    col = 3;
    Particle before = {}, after = {};
    int watched = -1;
    recorder::OnIdle([&](int pass) {
        if (pass == 600) {
            for (watched = 0; particle[watched].red != colors[3][0]; watched++) {
            }
            before = particle[watched];
        }
        if (pass == 601) {
            after = particle[watched]; // as the rebuild left it
        }
    });
    StopAfter(601);
    RunProgram();
    ASSERT_EQ(before.red, colors[3][0]); // re-emitted before the toggle
    ASSERT_NE(before.ygrav, -0.8f);
    EXPECT_EQ(after.life, 50.0f);
    EXPECT_EQ(after.ygrav, -0.8f);
    EXPECT_EQ(after.red, 1.0f);
    EXPECT_EQ(after.green, 0.5f);
    EXPECT_EQ(after.blue, 0.5f);
    // Left where the last frame moved it, not put back at the emitter.
    EXPECT_NE(after.xpos, 0.0f);
    EXPECT_NEAR(after.xpos, before.xpos + before.xvel / 1000.0f, 1e-4);
}

TEST_F(Loop, HeldF1RebuildsOnEveryRepeatedKeyDown) {
    recorder::AnswerMessageBoxes({IDNO});
    Hold(VK_F1, 2);
    ScheduleMessage(4, WM_KEYDOWN, VK_F1, 1 | (1 << 30));
    ScheduleMessage(6, WM_KEYDOWN, VK_F1, 1 | (1 << 30));
    Release(VK_F1, 7);
    StopAfter(10);
    RunProgram();
    EXPECT_EQ(CallsNamed({"CreateWindowExA"}).size(), 4u);
    EXPECT_TRUE(fullscreen); // three toggles from windowed
}

// On a slow machine several keys come between two frames, and a window
// system may report F1's release late: after the window F1 destroyed, once
// the new one has the keyboard, behind the keys pressed meanwhile. Every
// press still rebuilds, and Escape, pressed last, is the last message.
TEST_F(Loop, EscapeAfterFiftyRebuildsWithLateReleasesEndsWith27) {
    recorder::AnswerMessageBoxes({IDNO});
    const int rebuilds = 50;
    // Each release known at the pass after its press and reported in the
    // pass after that: before the next press of F1 (the window system has
    // to report it first), but behind Escape, pressed last.
    for (int i = 0; i < rebuilds; i++) {
        const int press = 3 + 2 * i;
        if (i > 0) {
            recorder::ScheduleLateKeyUp(press - 1, press, VK_F1);
        }
        Hold(VK_F1, press);
    }
    const int escape = 3 + 2 * rebuilds;
    Hold(VK_ESCAPE, escape);
    recorder::ScheduleLateKeyUp(escape - 1, escape, VK_F1);
    StopAfter(escape + 50);
    EXPECT_EQ(RunProgram(), 27);
    EXPECT_EQ(CallsNamed({"CreateWindowExA"}).size(), (size_t)rebuilds + 1);
}

TEST_F(Loop, AFailedRebuildReturnsZeroAtOnce) {
    recorder::AnswerMessageBoxes({IDNO});
    recorder::FailCall("CreateWindowExA", 2);
    Hold(VK_F1, 2);
    StopAfter(10);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(recorder::IdlePasses(), 3); // the pass that saw F1 was the last
    EXPECT_EQ(recorder::Calls().back(),
              "MessageBoxA(NULL,\"Window Creation Error.\",\"ERROR\",0x30)");
}

TEST_F(Loop, MinimisedTheFountainStandsStillButTheControlsAct) {
    recorder::AnswerMessageBoxes({IDNO});
    ScheduleMessage(2, WM_ACTIVATE, WA_INACTIVE | (1 << 16));
    Hold(VK_NUMPAD8, 3);
    Hold(VK_TAB, 3);
    Hold(VK_RIGHT, 3);
    Hold(VK_F1, 7);
    Release(VK_F1, 8);
    Particle atPass4 = {}, atPass6 = {};
    float xspeedAt4 = 0, xspeedAt6 = 0;
    bool activeAt6 = true;
    recorder::OnIdle([&](int pass) {
        if (pass == 4) {
            atPass4 = particle[0];
            xspeedAt4 = xspeed;
        } else if (pass == 6) {
            atPass6 = particle[0];
            xspeedAt6 = xspeed;
            activeAt6 = active;
        }
    });
    Hold(VK_ESCAPE, 10);
    EXPECT_EQ(RunProgram(), 27);
    // Minimised: the particles neither move nor are steered ...
    EXPECT_FALSE(activeAt6);
    EXPECT_EQ(atPass6.xpos, atPass4.xpos);
    EXPECT_EQ(atPass6.ypos, atPass4.ypos);
    EXPECT_EQ(atPass6.ygrav, atPass4.ygrav);
    // ... but the settings keys act on every pass.
    EXPECT_EQ(xspeedAt6, xspeedAt4 + 2 * 2.0f);
    // F1 while minimised rebuilds; the new window is shown, so activated,
    // and the fountain moves again.
    EXPECT_EQ(CallsNamed({"CreateWindowExA"}).size(), 2u);
    EXPECT_TRUE(active);
    EXPECT_NE(particle[0].ygrav, -0.8f);
}

// The keys the layers keep from the browser and the page offers on a
// touch screen (kProgramKeys) are exactly those the program answers to:
// every key is held through a short run, windowed and full screen (where
// keypad + acts), and those that change anything are the program's.
TEST_F(Loop, TheListedKeysAreTheKeysTheProgramAnswersTo) {
    struct Outcome {
        int status;
        size_t windows;
        float slowdown, zoom, xspeed, yspeed;
        uint32_t col;
        bool rainbow;
        std::vector<Particle> pool;
        bool operator==(const Outcome& o) const {
            return status == o.status && windows == o.windows && slowdown == o.slowdown &&
                   zoom == o.zoom && xspeed == o.xspeed && yspeed == o.yspeed && col == o.col &&
                   rainbow == o.rainbow && memcmp(pool.data(), o.pool.data(), sizeof particle) == 0;
        }
    };
    auto run = [](bool full, UINT vk) {
        StartFresh();
        recorder::AnswerMessageBoxes({full ? IDYES : IDNO});
        if (vk) {
            Hold(vk, 1);
        }
        StopAfter(3);
        const int status = RunProgram();
        return Outcome{status,
                       CallsNamed({"CreateWindowExA"}).size(),
                       slowdown,
                       zoom,
                       xspeed,
                       yspeed,
                       col,
                       rainbow,
                       std::vector<Particle>(particle, particle + PARTICLE_COUNT)};
    };
    const Outcome windowed = run(false, 0), full = run(true, 0);
    std::vector<UINT> answered;
    for (UINT vk = 1; vk < 256; vk++) {
        if (!(run(false, vk) == windowed) || !(run(true, vk) == full)) {
            answered.push_back(vk);
        }
    }
    std::vector<UINT> listed;
    for (int i = 0; i < kProgramKeyCount; i++) {
        listed.push_back(kProgramKeys[i].vk);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(answered, listed);
}

#ifndef _WIN32 // needs an offscreen context
// With a real context: each rebuild loads the bitmap again into a new texture.
TEST_F(Loop, F1ReloadsTheTexture) {
    ASSERT_TRUE(MakeOffscreenContext(64, 64));
    recorder::AnswerMessageBoxes({IDNO});
    std::vector<GLuint> names;
    recorder::OnIdle([&](int) { names.push_back(texture[0]); });
    Hold(VK_F1, 1);
    Release(VK_F1, 2);
    StopAfter(3);
    RunProgram();
    ReleaseOffscreenContext();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], names[1]);
    EXPECT_NE(names[2], names[1]);
}

#endif

} // namespace
