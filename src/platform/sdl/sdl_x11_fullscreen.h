// A workaround for SDL 3 (under sdl2-compat) on an X server with no window
// manager. It speaks X11 to SDL's own display connection, so it is kept
// apart, where it can be dropped once SDL does this itself.
#pragma once

#include <SDL.h>

// SDL 3 makes a window full screen by asking the window manager and
// waiting for it to say so in the window's _NET_WM_STATE; with none there,
// SDL 3.2 waits five seconds and then gives the display its mode back,
// and the fountain runs as a window in the corner of a screen in the
// desktop's mode. SDL 2 sets the mode all the same.
//
// True when `sw` is an X11 window under SDL 3 and its display has no
// window manager (no _NET_SUPPORTING_WM_CHECK on the root window).
bool NoWindowManagerUnderSdl3(SDL_Window* sw);

// Says in the shown window's _NET_WM_STATE that it is full screen, as a
// window manager would (with none, nobody else writes it), and lets SDL
// read it before it is asked for full screen. The five seconds stay.
void MarkFullScreen(SDL_Window* sw);
