// The X11 connection under SDL's video: the program's own Xlib error
// handlers, and the windows that another client destroyed. Xlib's default
// handlers end the program through exit(), whose static destructors would
// then talk to a window or a connection that is gone. Seam-internal: only
// lib/platform/sdl includes this, and nothing outside this folder learns of
// X11; the window service turns a lost window into an ordinary destruction.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Installs the handlers once SDL's video runs on X11 (nothing on any other
// video driver). An X error never ends the program; one that names a window
// as missing marks that window lost. A lost connection to the display ends
// the program at once with one line on standard error and status 1, without
// another call into the connection.
void watchX11();

// Remembers the connection of a new window, for flushX11.
void watchX11Window(SDL_Window* window);

// One SDL event seen by the drain: the destruction of an X window (a
// window-manager event) marks that window lost.
void noteX11Event(const SDL_Event& event);

// The X window behind this SDL window was destroyed by another client.
bool x11WindowLost(SDL_Window* window);

// The same for an X window named by its id (on any connection of ours).
bool x11WindowIdLost(unsigned long window);

// The depth in bits of the X window behind this SDL window; 0 when it is
// not on X11.
int x11WindowDepth(SDL_Window* window);

// Counts the errors, other than a missing window, that arrive for this
// connection of ours (one at a time; null stops counting and clears the
// count): a presenter learns that the server refused a request it sent
// without a round trip per frame.
void countX11ErrorsOf(void* display);
unsigned long x11CountedErrors();

// Delivers the errors of requests still in flight (such as destroying a
// window that is already gone) to these handlers, then forgets the
// connection; called just before SDL's video stops, so that no error is left
// for whatever handler SDL restores when it closes the connection.
void flushX11();

}  // namespace platform::sdl
