// Waits for a window with the given title and clicks one of its message-box
// buttons with a real pointer event (a zenity box's from the keyboard):
//   x11_click TITLE BUTTONS INDEX [OTHER-TITLE REPORT-FILE]
// With OTHER-TITLE, first writes to REPORT-FILE how many windows of that
// title exist while the box is up.
#include "x11_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        fprintf(stderr, "usage: %s TITLE BUTTONS INDEX [OTHER-TITLE REPORT]\n", argv[0]);
        return 2;
    }
    const unsigned long box = FindWindow(argv[1], 30);
    if (!box) {
        fprintf(stderr, "x11_click: no window titled '%s'\n", argv[1]);
        return 1;
    }
    if (argc == 6) {
        std::ofstream(argv[5]) << CountWindows(argv[4]) << "\n";
    }
    int x, y, width, height;
    if (!WaitUntilSettled(box, 30) || !WindowRect(box, &x, &y, &width, &height)) {
        fprintf(stderr, "x11_click: the window titled '%s' is not shown\n", argv[1]);
        return 1;
    }
    const int buttons = atoi(argv[2]), index = atoi(argv[3]);
    // SDL 3.4 (Debian testing) hands X11 boxes to zenity where it is
    // installed: a GTK dialog whose buttons, in the order given, take the
    // keyboard in turn from the first. It is answered from the keyboard.
    if (WindowClass(box) == "zenity") {
        std::string cmd = "xdotool windowfocus --sync " + std::to_string(box) + " key";
        for (int i = 0; i < index; i++) {
            cmd += " Tab";
        }
        return system((cmd + " Return").c_str()) == 0 ? 0 : 1;
    }
    // SDL centres its buttons along the bottom of the box; with two, each
    // sits about 45 pixels either side of the middle.
    const int offset = buttons == 1 ? 0 : (index == 0 ? -45 : 45);
    const std::string cmd = "xdotool mousemove " + std::to_string(x + width / 2 + offset) + " " +
                            std::to_string(y + height - 27) + " click 1";
    return system(cmd.c_str()) == 0 ? 0 : 1;
}
