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

// A pad was plugged in or pulled out: the gamepad service opens or closes it.
// (Implemented by the gamepad service; other events are ignored.)
void noteGamepadEvent(const SDL_Event& event);

// Lets the user reach the modal box: the pointer is freed from relative mode
// and shown.
void releasePointerForDialog();

}  // namespace platform::sdl
