// Waits for a window with the given title to show the fountain and sends
// it the window manager's close request, as a title bar's close button does:
//   x11_close TITLE
#include "x11_helpers.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s TITLE\n", argv[0]);
        return 2;
    }
    const unsigned long window = FindWindow(argv[1], 60);
    if (!window) {
        fprintf(stderr, "x11_close: no window titled '%s'\n", argv[1]);
        return 1;
    }
    // Asked once the program draws, as a person would: not while it starts.
    if (!WaitUntilGlowing(window, 60)) {
        fprintf(stderr, "x11_close: the window titled '%s' shows nothing\n", argv[1]);
        return 1;
    }
    return RequestClose(window) ? 0 : 1;
}
