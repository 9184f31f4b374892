// Message boxes: SDL's own, modal, with Win32's buttons and icons; on
// stderr where none can be shown.
#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_signals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

SDL_MessageBoxFlags IconFlags(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION:
    case MB_ICONQUESTION:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return (SDL_MessageBoxFlags)0;
    }
}

// A box that could not be shown goes to stderr instead, on one line, with
// the reason. Returns 0, as the system does for a box it could not show.
int BoxOnStderr(const char* caption, const char* text, const char* reason) {
    std::string line = std::string(caption) + ": " + text;
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    std::replace(line.begin(), line.end(), '\n', ' ');
    fprintf(stderr, "%s: %s (message box not shown: %s)\n", kProgramName, line.c_str(), reason);
    return 0;
}

} // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    caption = caption ? caption : "";
    text = text ? text : "";
    // Without a display SDL would still try other ways (zenity), whose
    // failure it can mistake for an answer.
    if (!VideoReady()) {
        return BoxOnStderr(caption, text, "no display");
    }
    const bool yesNo = (type & 0xF) == MB_YESNO;
    SDL_MessageBoxButtonData buttons[2];
    int count;
    if (yesNo) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                          SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      IDOK, "OK"};
        count = 1;
    }
    SDL_MessageBoxData box = {};
    box.flags = IconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = KnownWindow(owner) ? Native(owner) : nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = buttons;
    int id = -1;
    bool signalled = false;
    const int shown = ShowBox(&box, &id, &signalled);
    // Ended as a close request ends the program: the display given back,
    // status 0.
    if (signalled) {
        ChangeDisplaySettingsA(nullptr, 0);
        SdlPlatformQuit();
        exit(0);
    }
    if (shown != 0) {
        const std::string reason =
            std::string(SDL_GetError()) +
            (DriverIs("wayland")
                 ? "; under Wayland boxes need zenity"
                 : "; boxes need the X server's core fonts (xfonts-base), or zenity");
        return BoxOnStderr(caption, text, reason.c_str());
    }
    // Closed by the window manager: as if the safe button was chosen.
    if (id < 0) {
        id = yesNo ? IDNO : IDOK;
    }
    return id;
}
