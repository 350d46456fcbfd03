// What the SDL window, event and mouse files tell each other.
// Seam-internal: only lib/platform/sdl includes this.
#pragma once

#include <SDL.h>

#include "lib/platform/window_events.h"

namespace platform::sdl {

// Starts SDL's video on first use; false when there is no video (no display).
bool ensureVideo();
bool videoReady();

// The seam's view of one SDL event.
PlatformEvent platformEventOf(const SDL_Event& event);

// A pad was plugged in or pulled out: the gamepad service opens or closes
// it; a pad's button went down: the service keeps the press for the pad's
// next read. (Implemented by the gamepad service; other events are ignored.)
void noteGamepadEvent(const SDL_Event& event);

// Lets the user reach the modal box: the pointer is freed from relative mode
// and shown.
void releasePointerForDialog();

// The pointer's grab: in full screen the mouse turns the view whenever a
// mouse device is acquired; in a window only once a click in the window has
// grabbed the pointer, until the window loses the focus. True when the
// event is used up by the grab (the grabbing click, motion while the
// pointer is free), so that it reaches nobody else.
bool pointerEventUsed(const SDL_Event& event);
// The window went to or from full screen.
void pointerWindowChanged(SDL_Window* window);
// The program hid the cursor (its counter is below 0).
bool cursorHiddenByProgram();

}  // namespace platform::sdl
