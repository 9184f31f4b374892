// The real program, run as a user runs it: from a working directory that
// holds Data/, on a private Xvfb screen, answered and steered with real
// clicks and key presses, and judged by what is on the screen.
#include "support/x11_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kFirstTitle = "The Karvanda 2007 - YEAH - Vessmar demo ?";

struct Program {
    pid_t pid = -1;
    std::string dir;
    std::string errors; // path of its standard error, then what it held
};

std::string ReadErrors(const Program& p) {
    std::ifstream in(p.errors);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the program itself wrote to standard error: without the lines of
// what shares it, Mesa's EGL on an X server without DRI3 (Xvfb; Mesa 26
// says so) and zenity's GTK, which SDL 3.4 runs for its boxes.
std::string ProgramsOwn(const std::string& errors) {
    std::istringstream in(errors);
    std::string line, own;
    while (std::getline(in, line)) {
        if (!line.empty() && line.rfind("libEGL warning:", 0) != 0 &&
            !(line.rfind("(zenity:", 0) == 0 && line.find("Gtk-WARNING") != std::string::npos)) {
            own += line + "\n";
        }
    }
    return own;
}

// A new directory under $TMPDIR: with-xvfb shows the stderr files left
// there by a hung run.
std::string ScratchDir(const std::string& stem) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + ".XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// Starts the program in a fresh directory holding a copy of Data/, after
// `prepare` has had its way with the copy; with `interruptIgnored`, with
// SIGINT ignored, as a shell starts a background job.
Program Launch(bool withDisplay = true, const std::string& prepare = "", const char* path = nullptr,
               bool interruptIgnored = false) {
    Program p;
    p.dir = ScratchDir("e2e");
    p.errors = p.dir + "/stderr";
    const std::string copy = "cp -r '" FOUNTAIN_DATA_DIR "' '" + p.dir + "/Data' && cd '" + p.dir +
                             "' && true " + prepare;
    if (system(copy.c_str()) != 0) {
        return p;
    }
    p.pid = fork();
    if (p.pid == 0) {
        if (chdir(p.dir.c_str()) != 0) {
            _exit(126);
        }
        const int err = open(p.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        unsetenv("SDL_VIDEODRIVER");
        if (!withDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        if (path) {
            setenv("PATH", path, 1);
        }
        // As a terminal starts it, whatever this test was started with
        // (with-xvfb starts it in the background, where SIGINT is ignored).
        signal(SIGINT, interruptIgnored ? SIG_IGN : SIG_DFL);
        // FOUNTAIN_COMMAND runs another build instead: the Windows one under Wine.
        if (const char* command = getenv("FOUNTAIN_COMMAND")) {
            execl("/bin/sh", "sh", "-c", (std::string("exec ") + command).c_str(), (char*)nullptr);
        } else {
            execl(FOUNTAIN_BINARY, FOUNTAIN_BINARY, (char*)nullptr);
        }
        _exit(127);
    }
    return p;
}

// The exit status, or -1 if the program had to be killed after `seconds`.
// Afterwards p.errors holds what it wrote to standard error.
int WaitExit(Program& p, double seconds) {
    const auto end = Deadline(seconds);
    int status = 0;
    while (waitpid(p.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(p.pid, SIGKILL);
            waitpid(p.pid, &status, 0);
            p.errors = ReadErrors(p);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    p.errors = ReadErrors(p);
    system(("rm -rf '" + p.dir + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where the glowing pixels are.
struct Glow {
    int count = 0;
    double cx = 0, cy = 0;
    int top = 0; // the highest row with any glow
};

Glow Measure(unsigned long window) {
    Screenshot shot;
    Glow g;
    if (!Grab(window, &shot)) {
        return g;
    }
    g.top = shot.height;
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            const unsigned p = shot.at(x, y);
            const unsigned brightest = std::max({p >> 16, (p >> 8) & 0xff, p & 0xff});
            if (brightest > 100) {
                g.count++;
                g.cx += x;
                g.cy += y;
                g.top = std::min(g.top, y);
            }
        }
    }
    if (g.count) {
        g.cx /= g.count;
        g.cy /= g.count;
    }
    return g;
}

// Measures until `good` holds or `seconds` pass; the frame rate under a
// loaded software renderer varies, so nothing here counts on a speed.
template <typename Good> Glow WaitFor(unsigned long window, double seconds, Good good) {
    const auto end = Deadline(seconds);
    Glow g;
    do {
        g = Measure(window);
        if (good(g)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < end);
    return g;
}

void Key(const char* action, const char* keysym) {
    const std::string cmd = std::string("xdotool ") + action + " " + KeyForXdotool(keysym);
    ASSERT_EQ(system(cmd.c_str()), 0);
}

// A press as a person makes one: down long enough for the loop to see it
// between messages, and up again before the keyboard repeats.
void Press(const char* keysym) {
    Key("keydown", keysym);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Key("keyup", keysym);
}

// Waits up to `seconds` for `done`; whether it came.
template <typename Done> bool WaitUntil(double seconds, Done done) {
    const auto end = Deadline(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Presses a key once and waits until `done` holds or `seconds` pass. A
// tap, not a hold: X repeats a held key after 660 ms, and a repeated F1
// that a slow (emulated, sanitized) program read only after its rebuild
// would build the window once more. The program keeps a key-up until a
// frame has seen the key, so a tap is not missed.
template <typename Done> bool PressUntil(const char* keysym, double seconds, Done done) {
    Key("keydown", keysym);
    Key("keyup", keysym);
    return WaitUntil(seconds, done);
}

// Holds Escape until the program has exited; returns its status.
int EscapeAndWait(Program& p) {
    Key("keydown", "Escape");
    const int status = WaitExit(p, 60);
    Key("keyup", "Escape");
    return status;
}

// On a desktop without a 640 x 480 mode: a window, steered, rebuilt by F1
// after the fallback question, and ended by Escape.
TEST(EndToEnd, WindowedFountainSteeredRebuiltAndEscaped) {
    ClickWhenShown("Start FullScreen?", 2, 1); // No
    Program p = Launch();
    ASSERT_GT(p.pid, 0);
    const unsigned long window = FindWindow(kFirstTitle, 20);
    ASSERT_NE(window, 0u) << ReadErrors(p);
    int x, y, width, height;
    ASSERT_TRUE(WindowRect(window, &x, &y, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    // A fountain: centred, springing from just above the middle of the
    // window (the emitter at y = 4 is 43 pixels up) and falling below it.
    // It forms once the particles of the start have been emitted again,
    // some 500 frames in: allow for a slow (sanitized, loaded) machine.
    const Glow fountain = WaitFor(window, 120, [](const Glow& g) {
        return g.count > 2000 && std::fabs(g.cx - 320) < 30 && g.top > 150 && g.cy > 240;
    });
    EXPECT_GT(fountain.count, 2000);
    EXPECT_NEAR(fountain.cx, 320, 30);
    EXPECT_GT(fountain.top, 150); // nothing flies high above the emitter
    EXPECT_GT(fountain.cy, 240);  // most of it falls below

    // Keypad 6 pushes gravity to the right: the fountain leans over.
    Key("keydown", "KP_Right");
    const Glow leaning =
        WaitFor(window, 60, [&](const Glow& g) { return g.cx > fountain.cx + 40; });
    Key("keyup", "KP_Right");
    EXPECT_GT(leaning.cx, fountain.cx + 40);
    // A, in keypad 4's stead on a keyboard without one, pushes it back.
    Key("keydown", "a");
    const Glow back = WaitFor(window, 60, [&](const Glow& g) { return g.cx < leaning.cx - 40; });
    Key("keyup", "a");
    EXPECT_LT(back.cx, leaning.cx - 40);
    // A task list ties the window to the desktop entry by its class.
    std::ifstream entry("dist/particle-fountain.desktop");
    std::string line, startupClass;
    while (std::getline(entry, line)) {
        if (line.rfind("StartupWMClass=", 0) == 0) {
            startupClass = line.substr(15);
        }
    }
    EXPECT_EQ(WindowClass(window), startupClass);
    EXPECT_FALSE(startupClass.empty());

    // F1 asks for full screen; this screen has no such mode, so the
    // fallback question comes, and Yes gives a new window.
    ClickWhenShown("Jorv GL", 2, 0);
    EXPECT_TRUE(PressUntil("F1", 60, [&] { return !Viewable(window); }));
    const unsigned long rebuilt = FindWindow("Vessmar demo", 20);
    ASSERT_NE(rebuilt, 0u) << ReadErrors(p);
    EXPECT_EQ(CountWindows(kFirstTitle), 0);
    const Glow again = WaitFor(rebuilt, 60, [](const Glow& g) { return g.count > 2000; });
    EXPECT_GT(again.count, 2000);

    // Page Up pulls the camera forward until every particle is behind it.
    Key("keydown", "Prior");
    const Glow gone = WaitFor(rebuilt, 60, [](const Glow& g) { return g.count == 0; });
    Key("keyup", "Prior");
    EXPECT_EQ(gone.count, 0);

    EXPECT_EQ(EscapeAndWait(p), 27);
}

// On a 640 x 480 x 16 screen: full screen for real, closed by the window
// manager's close request.
TEST(EndToEnd, FullScreenClosedByACloseRequest) {
    ClickWhenShown("Start FullScreen?", 2, 0); // Yes
    Program p = Launch();
    ASSERT_GT(p.pid, 0);
    const unsigned long window = FindWindow(kFirstTitle, 20);
    ASSERT_NE(window, 0u) << ReadErrors(p);
    int x, y, width, height;
    ASSERT_TRUE(WindowRect(window, &x, &y, &width, &height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // It forms once the particles of the start have been emitted again,
    // some 500 frames in: allow for a slow (sanitized, loaded) machine.
    const Glow fountain = WaitFor(window, 120, [](const Glow& g) { return g.count > 500; });
    EXPECT_GT(fountain.count, 500);
    EXPECT_NEAR(fountain.cx, 320, 40);

    ASSERT_TRUE(RequestClose(window));
    EXPECT_EQ(WaitExit(p, 20), 0);
    EXPECT_EQ(ProgramsOwn(p.errors), "");
}

// A bad or missing bitmap: the loader's box (over the fountain's window),
// then "Initialization Failed." (with the window gone), then exit status 0.
TEST(EndToEnd, BadBitmapsEndInTheirMessagesAndStatusZero) {
    struct Case {
        const char* name;
        const char* prepare; // shell commands run in the working directory
    };
    const Case cases[] = {
        {"missing", "&& rm Data/Particle.bmp"},
        {"empty", "&& : > Data/Particle.bmp"},
        {"truncated", "&& head -c 3000 Data/Particle.bmp > t && mv t Data/Particle.bmp"},
        {"a directory", "&& rm Data/Particle.bmp && mkdir Data/Particle.bmp"},
        // Neither may hold the start up: a pipe no one writes to, endless
        // zeros, and 2 GB of nothing.
        {"a FIFO with no writer", "&& rm Data/Particle.bmp && mkfifo Data/Particle.bmp"},
        {"a link to /dev/zero", "&& rm Data/Particle.bmp && ln -s /dev/zero Data/Particle.bmp"},
        {"a sparse 2 GB file", "&& rm Data/Particle.bmp && truncate -s 2G Data/Particle.bmp"},
        // Header size 108 at byte 14.
        {"version 4 header",
         "&& printf '\\154' | dd of=Data/Particle.bmp bs=1 seek=14 conv=notrunc"},
        // 16384 x 16384 at 32 bits: a gigabyte declared in a 12 KB file.
        {"1 GB declared", "&& printf '\\000\\100\\000\\000\\000\\100\\000\\000\\001\\000\\040' "
                          "| dd of=Data/Particle.bmp bs=1 seek=18 conv=notrunc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reports = ScratchDir("e2e-report");
        ClickWhenShown("Start FullScreen?", 2, 1);
        ClickWhenShownCounting("Error", 1, 0, kFirstTitle, reports + "/loader");
        ClickWhenShownCounting("ERROR", 1, 0, kFirstTitle, reports + "/init");
        Program p = Launch(true, std::string(c.prepare) + " >/dev/null 2>&1");
        ASSERT_GT(p.pid, 0);
        EXPECT_EQ(WaitExit(p, 90), 0) << p.errors;
        // The helpers write their counts once they have clicked.
        auto written = [](const std::string& path) {
            return WaitUntil(30, [&] {
                std::ifstream in(path);
                int n;
                return (bool)(in >> n);
            });
        };
        EXPECT_TRUE(written(reports + "/loader"));
        EXPECT_TRUE(written(reports + "/init"));
        int windows = -1;
        std::ifstream(reports + "/loader") >> windows;
        EXPECT_EQ(windows, 1); // the fountain's window was up behind it
        windows = -1;
        std::ifstream(reports + "/init") >> windows;
        EXPECT_EQ(windows, 0); // torn down before "Initialization Failed."
        system(("rm -rf '" + reports + "'").c_str());
    }
}

// SIGTERM (a logout, a service manager) or Ctrl+C while a box is up ends
// the program as a close request does, with status 0, and takes the box
// along: the start question, the fallback question (this screen has no
// 640 x 480 mode) and the loader's box over the window.
TEST(EndToEnd, SignalsEndTheProgramAtEveryBox) {
    struct Case {
        const char* name;
        int signal;
        const char* box;
        int answer;          // the start question's button first, or -1
        const char* prepare; // as for Launch
    };
    const Case cases[] = {
        {"the start question, SIGTERM", SIGTERM, "Start FullScreen?", -1, ""},
        {"the start question, Ctrl+C", SIGINT, "Start FullScreen?", -1, ""},
        {"the fallback question, SIGTERM", SIGTERM, "Jorv GL", 0, ""},
        {"the loader's box, Ctrl+C", SIGINT, "Error", 1, "&& rm Data/Particle.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer >= 0) {
            ClickWhenShown("Start FullScreen?", 2, c.answer);
        }
        Program p = Launch(true, c.prepare);
        ASSERT_GT(p.pid, 0);
        ASSERT_NE(FindWindow(c.box, 60), 0u) << ReadErrors(p);
        kill(p.pid, c.signal);
        EXPECT_EQ(WaitExit(p, 60), 0) << p.errors;
        EXPECT_TRUE(WaitUntil(30, [&] { return CountWindows(c.box) == 0; })) << "the box stayed";
    }
}

// The signals process `pid` ignores and catches (/proc's masks, bit n - 1
// for signal n).
struct Dispositions {
    unsigned long long ignored = 0, caught = 0;
};
Dispositions DispositionsOf(pid_t pid) {
    Dispositions d;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SigIgn:", 0) == 0) {
            d.ignored = std::stoull(line.substr(7), nullptr, 16);
        } else if (line.rfind("SigCgt:", 0) == 0) {
            d.caught = std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return d;
}

// The processes whose parent is `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child; in >> child;) {
        children.push_back(child);
    }
    return children;
}

// At a box the program ends the box on SIGTERM and Ctrl+C, but a Ctrl+C
// it was started with ignored (a shell's background job) stays ignored;
// and the process SDL forks to draw a box (SDL 2.26's X11 box) has none
// of those handlers, which would end the box from the program's side over
// its X connection: there the signals do as they do to any process, or
// stay ignored.
TEST(EndToEnd, ABoxHandlesOnlyTheProgramsOwnSignals) {
    const unsigned long long interrupt = 1ull << (SIGINT - 1), term = 1ull << (SIGTERM - 1);
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "Ctrl+C ignored from the start" : "Ctrl+C as it comes");
        Program p = Launch(true, "", nullptr, ignored);
        ASSERT_GT(p.pid, 0);
        ASSERT_NE(FindWindow("Start FullScreen?", 60), 0u) << ReadErrors(p);
        const Dispositions own = DispositionsOf(p.pid);
        EXPECT_TRUE(own.caught & term);
        EXPECT_EQ((own.ignored & interrupt) != 0, ignored);
        EXPECT_EQ((own.caught & interrupt) != 0, !ignored);
        for (pid_t child : ChildrenOf(p.pid)) {
            const Dispositions box = DispositionsOf(child);
            EXPECT_EQ(box.caught & (term | interrupt), 0u) << "the box's process " << child;
            EXPECT_EQ((box.ignored & interrupt) != 0, ignored) << "the box's process " << child;
        }
        kill(p.pid, SIGTERM);
        EXPECT_EQ(WaitExit(p, 60), 0) << p.errors;
        EXPECT_TRUE(WaitUntil(30, [&] { return CountWindows("Start FullScreen?") == 0; }))
            << "the box stayed";
    }
}

// On an X server without GLX the window cannot be made: the box says so
// and the program ends with status 0, as always; with
// PARTICLE_FOUNTAIN_DEBUG set, standard error also says why.
TEST(EndToEnd, NoGLSaysWhyWhenAskedFor) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked for" : "not asked for");
        if (asked) {
            setenv("PARTICLE_FOUNTAIN_DEBUG", "1", 1);
        } else {
            unsetenv("PARTICLE_FOUNTAIN_DEBUG");
        }
        const std::string reports = ScratchDir("e2e-report");
        ClickWhenShown("Start FullScreen?", 2, 1);
        ClickWhenShownCounting("ERROR", 1, 0, kFirstTitle, reports + "/error");
        Program p = Launch();
        ASSERT_GT(p.pid, 0);
        EXPECT_EQ(WaitExit(p, 90), 0) << p.errors;
        EXPECT_TRUE(WaitUntil(30, [&] {
            std::ifstream in(reports + "/error");
            int n;
            return (bool)(in >> n);
        })) << "no box titled ERROR";
        const std::string why = "particle-fountain: SDL_CreateWindow failed: ";
        if (asked) {
            EXPECT_NE(p.errors.find(why), std::string::npos) << p.errors;
        } else {
            EXPECT_EQ(p.errors.find("failed:"), std::string::npos) << p.errors;
        }
        system(("rm -rf '" + reports + "'").c_str());
    }
    unsetenv("PARTICLE_FOUNTAIN_DEBUG");
}

// A GL that cannot be made on an X server with GLX (FOUNTAIN_GL_BREAK: a
// variable=value of Mesa's, for the program alone: a driver path with no
// driver, a driver that does not exist, indirect rendering, which the X
// server refuses): the X errors inside SDL are no longer the end of the
// program; the context's step fails with its box, the program ends as a
// failed start ends (status 0), and the reasons, the X error's among them,
// are on standard error. A Mesa that takes no notice of the variable runs
// the fountain: skipped, once Escape has ended it.
TEST(EndToEnd, AGLThatCannotBeMadeShowsTheContextsBox) {
    const char* broken = getenv("FOUNTAIN_GL_BREAK");
    if (!broken || !strchr(broken, '=')) {
        GTEST_SKIP() << "set FOUNTAIN_GL_BREAK to VARIABLE=VALUE";
    }
    const std::string variable(broken, strchr(broken, '='));
    setenv("PARTICLE_FOUNTAIN_DEBUG", "1", 1);
    setenv(variable.c_str(), strchr(broken, '=') + 1, 1);
    const std::string reports = ScratchDir("e2e-report");
    ClickWhenShown("Start FullScreen?", 2, 1);
    ClickWhenShownCounting("ERROR", 1, 0, kFirstTitle, reports + "/error");
    Program p = Launch();
    unsetenv(variable.c_str()); // the program has it; Xvfb and xdotool need theirs
    ASSERT_GT(p.pid, 0);
    int status = 0;
    bool ended = false;
    // The window is made before its context, and shown only once the
    // context is there: shown, the fountain runs.
    const bool decided = WaitUntil(90, [&] {
        ended = waitpid(p.pid, &status, WNOHANG) == p.pid;
        const unsigned long window = ended ? 0 : FindWindow(kFirstTitle, 0);
        return ended || (window && Viewable(window));
    });
    ASSERT_TRUE(decided) << "neither a box nor the fountain";
    if (!ended) {
        EXPECT_EQ(EscapeAndWait(p), 27);
        GTEST_SKIP() << "this Mesa makes a context with " << broken;
    }
    p.errors = ReadErrors(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << p.errors;
    EXPECT_TRUE(WaitUntil(30, [&] {
        std::ifstream in(reports + "/error");
        int n;
        return (bool)(in >> n);
    })) << "no box titled ERROR";
    EXPECT_NE(p.errors.find("particle-fountain: SDL_GL_CreateContext failed: "), std::string::npos)
        << p.errors;
    EXPECT_EQ(p.errors.find("X Error of failed request"), std::string::npos) << p.errors;
    system(("rm -rf '" + reports + "' '" + p.dir + "'").c_str());
    unsetenv("PARTICLE_FOUNTAIN_DEBUG");
}

// Fifty F1 rebuilds between window and full screen, then Escape; under the
// sanitized build the leak check runs at that exit.
TEST(EndToEnd, FullScreenFiftyRebuildsThenEscape) {
    ClickWhenShown("Start FullScreen?", 2, 1);
    Program p = Launch();
    ASSERT_GT(p.pid, 0);
    // The window up now, whatever it is called; 0 if none within 60 s.
    auto shown = [](const char* title) -> unsigned long {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            const unsigned long w = FindWindow(title, 0.1);
            if (w && Viewable(w)) {
                return w;
            }
        }
        return 0;
    };
    for (int i = 0; i < 50; i++) {
        SCOPED_TRACE(i);
        const unsigned long window = shown(i == 0 ? kFirstTitle : "Vessmar demo");
        ASSERT_NE(window, 0u) << ReadErrors(p);
        ASSERT_TRUE(WaitUntil(60, [&] { return HasFocus(window); })) << "the window has no focus";
        // Until it is torn down, to be built again in the other mode.
        ASSERT_TRUE(PressUntil("F1", 60, [&] { return !Viewable(window); }))
            << "F1 did not rebuild the window";
    }
    const unsigned long last = shown("Vessmar demo");
    ASSERT_NE(last, 0u);
    ASSERT_TRUE(WaitUntil(60, [&] { return HasFocus(last); })) << "the window has no focus";
    EXPECT_EQ(EscapeAndWait(p), 27) << p.errors;
}

// The Windows build under Wine (FOUNTAIN_COMMAND="wine .../particle-fountain.exe"):
// Wine's own Win32 message boxes and WGL, on a screen without 640 x 480.
TEST(Wine, QuestionFallbackFountainAndEscape) {
    if (!getenv("FOUNTAIN_COMMAND")) {
        GTEST_SKIP() << "set FOUNTAIN_COMMAND to the Windows program under Wine";
    }
    Program p = Launch();
    ASSERT_GT(p.pid, 0);
    // Return picks each box's default button: Yes.
    // Wine's boxes take keys once their own loop runs, which nothing on the
    // X side shows: Return again, as a person would, until the box goes.
    auto answer = [](unsigned long box) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            Press("Return");
            if (WaitUntil(3, [&] { return !Viewable(box); })) {
                return true;
            }
        }
        return false;
    };
    const unsigned long question = FindWindow("Start FullScreen?", 120);
    ASSERT_NE(question, 0u) << ReadErrors(p);
    ASSERT_TRUE(answer(question)) << "Return did not answer the question";
    const unsigned long fallback = FindWindow("Jorv GL", 60);
    ASSERT_NE(fallback, 0u) << ReadErrors(p);
    ASSERT_TRUE(answer(fallback)) << "Return did not answer the fallback question";
    const unsigned long window = FindWindow(kFirstTitle, 60);
    ASSERT_NE(window, 0u) << ReadErrors(p);
    const Glow fountain = WaitFor(window, 120, [](const Glow& g) {
        return g.count > 2000 && std::fabs(g.cx - 320) < 30 && g.cy > 240;
    });
    int x, y, width, height;
    ASSERT_TRUE(WindowRect(window, &x, &y, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_GT(fountain.count, 2000);
    EXPECT_NEAR(fountain.cx, 320, 30);
    EXPECT_GT(fountain.cy, 240);
    // Started through a shortcut, the command is Wine's start.exe, which
    // waits for the program but ends with a status of its own.
    const char* status = getenv("FOUNTAIN_EXIT_STATUS");
    EXPECT_EQ(EscapeAndWait(p), status ? atoi(status) : 27) << p.errors;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// With no display every box goes to stderr, one line of ours each, whether
// or not zenity (which SDL would otherwise try, and misread) is on PATH.
TEST(EndToEnd, NoDisplaySaysSoAndExitsZero) {
    const std::string zenity = [] {
        std::string found;
        if (FILE* f = popen("command -v zenity", "r")) {
            char buf[512] = "";
            if (fgets(buf, sizeof buf, f)) {
                found = buf;
                found.erase(found.find_last_not_of("\n") + 1);
            }
            pclose(f);
        }
        return found;
    }();
    struct Case {
        const char* name;
        std::string path;
    };
    std::vector<Case> cases = {{"no zenity on PATH", "/nonexistent"}};
    if (!zenity.empty()) {
        cases.push_back({"zenity on PATH", zenity.substr(0, zenity.rfind('/'))});
    } else {
        ADD_FAILURE() << "zenity is not installed: the case with zenity on PATH did not run";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p = Launch(false, "", c.path.c_str());
        ASSERT_GT(p.pid, 0);
        EXPECT_EQ(WaitExit(p, 20), 0);
        const std::vector<std::string> lines = Lines(p.errors);
        ASSERT_EQ(lines.size(), 4u) << p.errors;
        EXPECT_NE(lines[0].find("cannot open a display"), std::string::npos) << p.errors;
        EXPECT_NE(lines[1].find("Start FullScreen?: "), std::string::npos) << p.errors;
        EXPECT_NE(lines[3].find("ERROR: Program Will Now Close. (message box not shown: no "
                                "display)"),
                  std::string::npos)
            << p.errors;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.rfind("particle-fountain: ", 0), 0u) << line;
        }
    }
}

// An X server without its core fonts (Xvfb -fp built-ins) and no zenity:
// SDL 2 cannot draw a box, and every box says so on stderr with what to
// install. SDL 3 (under sdl2-compat) draws its boxes in the server's
// built-in font: there the question is shown and nothing needs saying.
TEST(EndToEnd, NoFontsSaysWhatToInstall) {
    Program p = Launch(true, "", "/nonexistent");
    ASSERT_GT(p.pid, 0);
    const auto end = Deadline(30);
    siginfo_t ended = {};
    while (waitid(P_PID, (id_t)p.pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           ended.si_pid == 0 && std::chrono::steady_clock::now() < end) {
        if (CountWindows("Start FullScreen?") > 0) {
            kill(p.pid, SIGTERM);
            EXPECT_EQ(WaitExit(p, 30), 0);
            GTEST_SKIP() << "this SDL draws its boxes without the X server's core fonts";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(WaitExit(p, 30), 0);
    const std::vector<std::string> lines = Lines(p.errors);
    ASSERT_EQ(lines.size(), 3u) << p.errors; // the question, "Jorv GL", the error
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("(message box not shown: "), std::string::npos) << line;
        EXPECT_NE(line.find("xfonts-base"), std::string::npos) << line;
    }
    EXPECT_NE(lines[2].find("ERROR: Program Will Now Close."), std::string::npos) << p.errors;
}

} // namespace
