// The layer's waits under SDL's Wayland driver: for the compositor after a
// raise, and for a key to be let go before a window goes. AwaitActivation
// reaches SDL's Wayland connection directly.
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

// SDL's Wayland driver repeats a held key itself, until it hears the key
// let go. The compositor tells only the window that has the keyboard, and
// an F1 tap rebuilds the window before the key is let go: the release came
// while the new window did not yet have the keyboard, SDL 2.26 (Debian 12)
// never heard it, and repeated F1 for good, 25 times a second, the program
// rebuilding its window at every one. So under Wayland a window with the
// keyboard goes once the key pressed last is let go (what comes meanwhile
// stays queued for the program, in order), or after three seconds, for a
// key held down longer: its release then comes to the new window, whose
// own rebuild on the key's repeats waits for it in turn.
void AwaitKeyReleased(SDL_Window* sw, SDL_Scancode lastPressed);
