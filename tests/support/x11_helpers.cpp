#include "x11_helpers.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

// Windows come and go under the tests' feet; a request on one that just
// went is not a reason to exit.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

Display* Connection() {
    static Display* display = [] {
        XSetErrorHandler(IgnoreErrors);
        return XOpenDisplay(nullptr);
    }();
    return display;
}

// The window's title: EWMH's UTF-8 name where set (SDL's message boxes
// have only that), else the classic WM_NAME.
std::string Title(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign((const char*)data, count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Visits `w` and every window below it, depth first, with its depth.
void Walk(Display* d, Window w, int depth, const std::function<void(Window, int)>& visit) {
    visit(w, depth);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            Walk(d, children[i], depth + 1, visit);
        }
        if (children) {
            XFree(children);
        }
    }
}

// Every window below `w` titled exactly `title`.
// mutter 48 draws title bars in a process of its own, whose frame windows
// bear their client's title: they are not the program's.
bool IsFrame(Display* d, Window w) {
    XClassHint hint = {};
    if (!XGetClassHint(d, w, &hint)) {
        return false;
    }
    const bool frame = hint.res_class && std::string(hint.res_class) == "mutter-x11-frames";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return frame;
}

void Search(Display* d, Window w, const std::string& title, std::vector<Window>* found) {
    Walk(d, w, 0, [&](Window x, int) {
        if (Title(d, x) == title && !IsFrame(d, x)) {
            found->push_back(x);
        }
    });
}

Window WaitFor(Display* d, const std::string& title, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        XSync(d, False);
        std::vector<Window> found;
        Search(d, DefaultRootWindow(d), title, &found);
        if (!found.empty()) {
            return found[0];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

} // namespace

// A separate program does the waiting and clicking: the box is modal, and
// Xlib in a second thread of the same process is not safe beside SDL's.
static void StartClicker(const std::string& args) {
    const std::string cmd = std::string(X11_CLICK_PATH) + " " + args + " &";
    if (system(cmd.c_str()) != 0) {
        abort();
    }
}

static std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

void ClickWhenShown(const std::string& title, int buttons, int index) {
    StartClicker(Quoted(title) + " " + std::to_string(buttons) + " " + std::to_string(index));
}

void ClickWhenShownCounting(const std::string& title, int buttons, int index,
                            const std::string& otherTitle, const std::string& report) {
    StartClicker(Quoted(title) + " " + std::to_string(buttons) + " " + std::to_string(index) + " " +
                 Quoted(otherTitle) + " " + Quoted(report));
}

// The key as xdotool is to press it: the keycode itself where the keysym
// is the key's first level, so that xdotool adds no modifier. Given the
// name, xdotool picks a level of its own, and with xkeyboard-config 2.48
// (Debian testing), where F1 and the keypad's + and - repeat their symbol
// on every level up to Ctrl+Alt's, it held Alt around them. A keysym
// only at a higher level (KP_8, behind NumLock) keeps its name, and
// xdotool sets the modifier it needs.
std::string KeyForXdotool(const std::string& keysym) {
    Display* d = Connection();
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = d && sym != NoSymbol ? XKeysymToKeycode(d, sym) : 0;
    // xdotool reads a number as a keycode only where it is no keysym's name
    // (9, Escape's keycode, is the digit's).
    const std::string number = std::to_string(code);
    if (code && XkbKeycodeToKeysym(d, code, 0, 0) == sym &&
        XStringToKeysym(number.c_str()) == NoSymbol) {
        return number;
    }
    return keysym;
}

void PressKey(const std::string& keysym, int holdMilliseconds) {
    const std::string key = KeyForXdotool(keysym);
    const std::string cmd = "xdotool keydown " + key + " && sleep " +
                            std::to_string(holdMilliseconds / 1000.0) + " && xdotool keyup " + key;
    if (system(cmd.c_str()) != 0) {
        abort();
    }
}

double Scaled(double seconds) {
    const char* factor = getenv("FOUNTAIN_LOAD_FACTOR");
    const double f = factor ? atof(factor) : 1;
    return seconds * (f > 0 ? f : 1);
}

std::chrono::steady_clock::time_point Deadline(double seconds) {
    const std::chrono::duration<double> wait(Scaled(seconds));
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
}

unsigned long FindWindow(const std::string& title, double seconds) {
    Display* d = Connection();
    return d ? WaitFor(d, title, Scaled(seconds)) : 0;
}

int CountWindows(const std::string& title) {
    Display* d = Connection();
    std::vector<Window> found;
    if (d) {
        XSync(d, False);
        Search(d, DefaultRootWindow(d), title, &found);
    }
    return (int)found.size();
}

bool WindowRect(unsigned long window, int* x, int* y, int* width, int* height) {
    Display* d = Connection();
    XWindowAttributes a;
    Window child;
    if (!d || !XGetWindowAttributes(d, window, &a) ||
        !XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child)) {
        return false;
    }
    *width = a.width;
    *height = a.height;
    return true;
}

std::string WindowClass(unsigned long window) {
    Display* d = Connection();
    XClassHint hint = {};
    if (!d || !XGetClassHint(d, window, &hint)) {
        return "";
    }
    const std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

bool Grab(unsigned long window, Screenshot* shot) {
    Display* d = Connection();
    XWindowAttributes a;
    if (!d || !XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    shot->width = a.width;
    shot->height = a.height;
    shot->pixels.resize((size_t)a.width * a.height);
    // Scale each channel to 8 bits whatever the screen depth.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        unsigned shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            shift++;
        }
        return mask ? (unsigned)(((pixel >> shift) & mask) * 255 / mask) : 0u;
    };
    for (int y = 0; y < a.height; y++) {
        for (int x = 0; x < a.width; x++) {
            const unsigned long p = XGetPixel(image, x, y);
            shot->pixels[y * a.width + x] = (channel(p, image->red_mask) << 16) |
                                            (channel(p, image->green_mask) << 8) |
                                            channel(p, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

bool WaitUntilGlowing(unsigned long window, double seconds) {
    const auto end = Deadline(seconds);
    do {
        Screenshot shot;
        if (Grab(window, &shot)) {
            for (unsigned p : shot.pixels) {
                if (std::max({p >> 16, (p >> 8) & 0xff, p & 0xff}) > 100) {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool WaitUntilSettled(unsigned long window, double seconds) {
    const auto end = Deadline(seconds);
    int last[4] = {-1, -1, -1, -1};
    do {
        int now[4];
        if (Viewable(window) && WindowRect(window, &now[0], &now[1], &now[2], &now[3])) {
            if (std::equal(now, now + 4, last)) {
                return true;
            }
            std::copy(now, now + 4, last);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool RequestClose(unsigned long window) {
    Display* d = Connection();
    if (!d) {
        return false;
    }
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    // Not just flushed: a client that hangs up right after writing can
    // have its last requests dropped unread by the server.
    XSync(d, False);
    return sent;
}

bool Viewable(unsigned long window) {
    Display* d = Connection();
    XWindowAttributes a;
    return d && XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable;
}

bool HasFocus(unsigned long window) {
    Display* d = Connection();
    if (!d) {
        return false;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The window itself, or one inside it.
    while (focus != 0 && focus != PointerRoot) {
        if (focus == window) {
            return true;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, focus, &root, &parent, &children, &count)) {
            return false;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root) {
            return false;
        }
        focus = parent;
    }
    return false;
}

std::string DescribeWindows() {
    Display* d = Connection();
    if (!d) {
        return "no display\n";
    }
    std::string out;
    Walk(d, DefaultRootWindow(d), 0, [&](Window w, int depth) {
        const std::string title = Title(d, w);
        XWindowAttributes a;
        if (!title.empty() && XGetWindowAttributes(d, w, &a)) {
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
            char line[512];
            snprintf(line, sizeof line, "%*s'%s' %dx%d at %d,%d%s\n", depth * 2, "", title.c_str(),
                     a.width, a.height, x, y, a.map_state == IsViewable ? "" : " (not shown)");
            out += line;
        }
    });
    return out.empty() ? "no titled windows\n" : out;
}

unsigned long RootWindowId() {
    Display* d = Connection();
    return d ? DefaultRootWindow(d) : 0;
}
