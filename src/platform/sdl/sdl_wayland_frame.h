// A workaround for SDL 2.26 (Debian 12's) under Wayland, built only with
// the SDL versions that need it (src/platform/CMakeLists.txt). It reaches
// into another library's private state, so it is kept apart, where it can
// be dropped once SDL does this itself.
#pragma once

#include <SDL.h>

// SDL 2.26 under Wayland keeps the libdecor frame (the title bar it draws
// where the compositor leaves decorations to the client) of a window it
// hides, and that frame still points at the window's data when SDL frees
// it: the compositor's next configure for the frame, say when the next
// window takes the focus, runs SDL's callback on freed memory. So between
// hiding a window and destroying it, a frame SDL has kept is released
// here. It is libdecor's when the toplevel's listener lies in libdecor,
// which makes the frame the toplevel's user data (checked again through
// libdecor before it is released). An SDL that drops the frame itself on
// hiding reports no toplevel any more, and nothing is done.
void ReleaseDecorationFrame(SDL_Window* sw);
