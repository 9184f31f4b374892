// Waits for a window with the given title and sends it the window
// manager's close request, as a title bar's close button does:
//   x11_close TITLE
#include "x11_helpers.h"

#include <chrono>
#include <cstdio>
#include <thread>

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
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return RequestClose(window) ? 0 : 1;
}
