// X errors, kept from ending the program. Xlib's own handler prints the
// error and exits; an error comes from a request a driver makes inside SDL
// (Mesa's GLX when its driver does not load, or when the X server refuses
// a context: SDL probes GLX with a context of its own while it makes a
// window), so the program would end with no box and no reason. With these
// kept, the step goes on to fail as such a step fails, with its box, and
// the error is one more reason given under PARTICLE_FOUNTAIN_DEBUG.
#pragma once

// Takes over X errors for the rest of the run, on SDL's X11 driver (call
// once video has started).
void X11KeepErrors();
