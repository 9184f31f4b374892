// The layer's signal handling: a crash in full screen gives the display
// its mode back before the process ends, and SIGTERM or Ctrl+C while a box
// is up ends the program as it would end without the box.
#include "platform/sdl/sdl_signals.h"

#include "platform/sdl/sdl_platform.h"
#include "platform/win32.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Gives the display its mode back, if the layer holds one, within two
// seconds: when that hangs (the signal came inside the window system while
// it held its own lock), the alarm's `ending` ends the process instead.
// Giving the mode back goes through SDL and Xlib, which are not
// async-signal-safe: a last effort by a process that is ending anyway.
void GiveModeBackWithin(void (*ending)(int)) {
    int width, height, bits;
    if (!SdlModeInForce(&width, &height, &bits)) {
        return;
    }
    signal(SIGALRM, ending);
    sigset_t alarmed;
    sigemptyset(&alarmed);
    sigaddset(&alarmed, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarmed, nullptr);
    alarm(2);
    ChangeDisplaySettingsA(nullptr, 0);
    alarm(0);
}

// A crash in full screen. The X server keeps a mode that a client set
// when the client dies, so the fatal signals a program can catch give the
// display its mode back first, then end the process by the same signal,
// through whatever handled it before (the default, or a sanitizer's), so
// core dumps and exit statuses stay true. Giving the mode back goes
// through SDL and Xlib, which are not async-signal-safe: it is a last
// effort by a process that is ending anyway. The handler runs once
// (SA_RESETHAND), so a second fault inside it ends the process at once;
// and if it hangs, because the crash came inside the window system while
// it held its own lock, an alarm ends the process within two seconds by
// the same signal. SIGKILL cannot be caught.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kFatalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
struct sigaction g_previous[kFatalCount];
bool g_handling = false;
volatile sig_atomic_t g_dying = 0;

void RestorePreviousHandler(int sig) {
    for (int i = 0; i < kFatalCount; i++) {
        if (kFatalSignals[i] == sig) {
            sigaction(sig, &g_previous[i], nullptr);
        }
    }
}

// Ends the process by g_dying, through the handler that signal had before
// (restored first): pending while this handler blocks it, delivered once
// unblocked. A handler before that returns is followed by the default.
void DieBySameSignal(int) {
    const int sig = g_dying;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

void GiveModeBackAndDie(int sig) {
    RestorePreviousHandler(sig);
    g_dying = sig;
    GiveModeBackWithin(DieBySameSignal);
    // Pending until the handler returns, then handled as before.
    raise(sig);
}

// SIGTERM (a logout, a service manager) or Ctrl+C while a box is up. SDL
// draws its X11 box in a child process, or hands it to zenity, and waits
// for it, resuming the wait when a signal interrupts it; its own handler
// only queues a quit that nobody reads until the box is answered. While a
// box is up, our handler ends the box's process instead (the program
// starts no other), and again each second until SDL returns: a box that
// fails, SDL tries another way. When there is no such process, the box is
// this process's own, and the handler ends the program itself. The
// handlers make only async-signal-safe calls but for giving a mode back,
// and no thread is started: a thread beside SDL's fork broke boxes under
// the sanitizers.
volatile sig_atomic_t g_boxSignalled = 0;

// The decimal number at *s, moving *s past it; -1 if there is none.
long ReadDecimal(const char** s) {
    long n = -1;
    for (; **s >= '0' && **s <= '9'; (*s)++) {
        n = (n < 0 ? 0 : n * 10) + (**s - '0');
    }
    return n;
}

// The parent of process `name` (a /proc entry), or -1.
long ParentOf(const char* name) {
    char path[64] = "/proc/";
    size_t at = strlen(path);
    for (const char* c = name; *c && at < sizeof path - 6; c++) {
        path[at++] = *c;
    }
    memcpy(path + at, "/stat", 6);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char stat[512];
    const ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (n <= 0) {
        return -1;
    }
    stat[n] = 0;
    // "pid (name) state ppid ...": the name may hold anything but the last ')'.
    const char* end = strrchr(stat, ')');
    if (!end || end[1] != ' ' || !end[2] || end[3] != ' ') {
        return -1;
    }
    const char* ppid = end + 4;
    return ReadDecimal(&ppid);
}

// Ends every child process; false if there was none, or /proc cannot say.
bool KillChildren() {
    const int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return false;
    }
    bool found = false;
    const long self = (long)getpid();
    struct Entry { // linux_dirent64
        unsigned long long ino;
        long long off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
    };
    alignas(8) char entries[4096];
    long n;
    while ((n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
        for (long at = 0; at < n;) {
            const Entry* e = reinterpret_cast<const Entry*>(entries + at);
            const char* name = e->name;
            const long pid = ReadDecimal(&name);
            if (pid > 0 && *name == 0 && ParentOf(e->name) == self) {
                kill((pid_t)pid, SIGKILL);
                found = true;
            }
            at += e->reclen;
        }
    }
    close(dir);
    return found;
}

void EndNow(int) {
    _exit(0);
}

void EndBoxAgain(int) {
    const int saved = errno;
    if (g_boxSignalled) {
        if (!KillChildren()) {
            // No process of the box's to end: the box is drawn in this one
            // (SDL 3.4 draws its own X11 box here when zenity has gone, and
            // waits on it through the signals). The program ends from the
            // handler, the mode given back first as a crash gives it back;
            // two seconds later it ends anyway.
            GiveModeBackWithin(EndNow);
            _exit(0);
        }
        alarm(1);
    }
    errno = saved;
}

void EndBoxOnSignal(int sig) {
    g_boxSignalled = 1;
    EndBoxAgain(sig);
}

// The process SDL forks to draw its box (SDL 2.26's X11 box) would start
// with the handlers above, which end the box from the program's side and
// give a mode back over the program's own X connection: there SIGTERM and
// SIGINT end the process as they end any, or stay ignored where the
// program was started with them ignored, and no alarm is handled.
volatile sig_atomic_t g_inBox = 0;
bool g_termIgnored = false, g_interruptIgnored = false;

void DefaultHandlersInBoxProcess() {
    if (!g_inBox) {
        return;
    }
    struct sigaction plain = {}, ignored = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGALRM, &plain, nullptr);
    sigaction(SIGTERM, g_termIgnored ? &ignored : &plain, nullptr);
    sigaction(SIGINT, g_interruptIgnored ? &ignored : &plain, nullptr);
}

// Puts `handler` on `sig` for the box unless the program was started with
// it ignored (a shell starts a background job with SIGINT ignored): that
// stays as it was. `before` gets the disposition to put back.
void HandleForBox(int sig, const struct sigaction& handler, struct sigaction* before,
                  bool* ignored) {
    sigaction(sig, nullptr, before);
    *ignored = before->sa_handler == SIG_IGN;
    if (!*ignored) {
        sigaction(sig, &handler, nullptr);
    }
}

} // namespace

void HandleFatalSignals() {
    if (g_handling) {
        return;
    }
    g_handling = true;
    struct sigaction action = {};
    action.sa_handler = GiveModeBackAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kFatalCount; i++) {
        sigaction(kFatalSignals[i], &action, &g_previous[i]);
    }
}

void UnhandleFatalSignals() {
    if (g_handling) {
        for (int sig : kFatalSignals) {
            RestorePreviousHandler(sig);
        }
        g_handling = false;
    }
}

// SDL_ShowMessageBox, with the handlers above in place while it runs.
int ShowBox(const SDL_MessageBoxData* box, int* id, bool* signalled) {
    struct sigaction end = {}, again = {}, term, interrupt, alarmed;
    end.sa_handler = EndBoxOnSignal;
    sigemptyset(&end.sa_mask);
    again.sa_handler = EndBoxAgain;
    sigemptyset(&again.sa_mask);
    static bool forkWatched = false;
    if (!forkWatched) {
        forkWatched = pthread_atfork(nullptr, nullptr, DefaultHandlersInBoxProcess) == 0;
    }
    g_boxSignalled = 0;
    sigaction(SIGALRM, &again, &alarmed);
    HandleForBox(SIGTERM, end, &term, &g_termIgnored);
    HandleForBox(SIGINT, end, &interrupt, &g_interruptIgnored);
    g_inBox = 1;
    const int shown = SDL_ShowMessageBox(box, id);
    g_inBox = 0;
    sigaction(SIGTERM, &term, nullptr);
    sigaction(SIGINT, &interrupt, nullptr);
    alarm(0);
    sigaction(SIGALRM, &alarmed, nullptr);
    *signalled = g_boxSignalled != 0;
    return shown;
}
