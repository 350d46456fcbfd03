// What the web back end's files tell each other: the page's canvas, the
// events its callbacks gathered, and the pointer lock.
// Seam-internal: only lib/platform/web includes this.
#pragma once

#include "lib/platform/window_events.h"

namespace platform::web {

// The canvas the walk draws into, as the HTML5 API names elements.
inline constexpr const char* kCanvas = "#canvas";

// Registers the page's callbacks (keys, mouse, pointer lock, focus); once.
void startPageEvents();

// The events gathered since the last call, oldest first, each handed to
// deliver; the buffer then starts empty again.
void takePageEvents(void (*deliver)(const PlatformEvent& event));

// The canvas element's size in device pixels (its CSS size times the
// device pixel ratio); at least 1 x 1.
void canvasDeviceSize(int* width, int* height);

// A window was shown: the walk runs (not paused) until the lock is lost.
void walkShown();

// Whether the pointer is locked to the canvas (the mouse turns the view).
bool pointerLocked();

// Whether the page's frames run as fast as the browser lets them (a
// timedemo) rather than once per animation frame.
bool framesAsFastAsPossible();

// Asks for full screen (the canvas element) or to leave it; the browser
// grants it in the next input event's handler.
void requestFullscreen(bool on);

}  // namespace platform::web
