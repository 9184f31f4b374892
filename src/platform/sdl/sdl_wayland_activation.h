// A workaround for sway 1.7 (Debian 12's) under SDL's Wayland driver,
// kept apart because it reaches SDL's Wayland connection directly.
#pragma once

#include <SDL.h>

// SDL raises a Wayland window by asking the compositor for an activation
// token, and activates the window when the token comes, at some later
// dispatch of events. A window hidden before then (an F1 rebuild soon after
// the window came up, on a busy machine) is activated after SDL has
// destroyed its shell surface, and sway 1.7 takes the surface's missing
// shell surface without checking and crashes. So after a raise, the layer
// waits here for one round trip to the compositor, in which the token
// comes and SDL activates the window while it is whole. Elsewhere than
// under Wayland this does nothing.
void AwaitActivation(SDL_Window* sw);
