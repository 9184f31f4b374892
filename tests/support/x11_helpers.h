// Helpers for tests under a real X server: answering SDL's message boxes
// with a real mouse click, and reading what is on the screen.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// `seconds` times FOUNTAIN_LOAD_FACTOR (default 1): every wait of the
// tests below grows with it on a loaded or emulated machine.
double Scaled(double seconds);
// The moment a wait of `seconds` (scaled as above) from now ends.
std::chrono::steady_clock::time_point Deadline(double seconds);

// Starts a background xdotool that waits for a window titled exactly
// `title` and clicks a button of it: index 0 of 1 (OK), 0 or 1 of 2
// (Yes, No). Returns at once; the click comes when the box is up.
void ClickWhenShown(const std::string& title, int buttons, int index);

// Like ClickWhenShown, but first writes to `report` how many windows titled
// `otherTitle` exist while the box is up.
void ClickWhenShownCounting(const std::string& title, int buttons, int index,
                            const std::string& otherTitle, const std::string& report);

// Presses (down, pause, up) a key by its X keysym name with xdotool.
void PressKey(const std::string& keysym, int holdMilliseconds = 150);
// The key to name to xdotool for a keysym, so that it holds no modifier
// the keysym does not need (x11_helpers.cpp says when that matters).
std::string KeyForXdotool(const std::string& keysym);

// An X window's pixels as 0xRRGGBB, row by row from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned> pixels;
    unsigned at(int x, int y) const {
        return pixels[y * width + x];
    }
};

// The id of a top-level window titled exactly `title`, or 0, waiting up to
// `seconds`.
unsigned long FindWindow(const std::string& title, double seconds);
bool Grab(unsigned long window, Screenshot* shot);
int CountWindows(const std::string& title);
// The window exists and is mapped with all its ancestors.
bool Viewable(unsigned long window);
// The window, or one inside it, has the keyboard.
bool HasFocus(unsigned long window);
// A window's size and its position on the screen.
bool WindowRect(unsigned long window, int* x, int* y, int* width, int* height);
// The class of a window (WM_CLASS's second string), or "" without one.
std::string WindowClass(unsigned long window);
// Waits up to `seconds` until the window shows the fountain (a pixel
// glows): the program is past its start and drawing in its loop.
bool WaitUntilGlowing(unsigned long window, double seconds);
// Waits up to `seconds` until the window is shown and has stopped moving,
// so that a click lands where its buttons are drawn.
bool WaitUntilSettled(unsigned long window, double seconds);
// Sends the window manager's close request (WM_DELETE_WINDOW), as a
// title bar's close button does.
bool RequestClose(unsigned long window);
// Every titled window, indented by depth, with its size and position.
std::string DescribeWindows();
unsigned long RootWindowId();
