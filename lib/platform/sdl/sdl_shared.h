// What the SDL back end's window service and display service tell each
// other. Seam-internal: nothing outside lib/platform/sdl includes this.
#pragma once

#include <SDL.h>

#include "lib/platform/i_types.h"

namespace platform::sdl {

// The SDL window behind a window handle of the window service; null for none.
// (Implemented by the window service.)
SDL_Window* windowOf(WindowHandle window);

// The event drain saw SDL_RENDER_TARGETS_RESET or SDL_RENDER_DEVICE_RESET:
// every surface of the display is lost until restored.
// (Implemented by the display service.)
void notifyRenderReset();

// The window service is about to destroy this window: the display lets go
// of the renderer and texture it made on it (a renderer cannot be destroyed
// once its window is gone). Harmless for a window the display never used.
// (Implemented by the display service.)
void notifyWindowDestroying(SDL_Window* window);

// A renderer was made on the window: SDL may have made a new X window for
// it, without the size hints of the old one, so the least size is given
// again. (Implemented by the window service.)
void rendererMade(SDL_Window* window);

}  // namespace platform::sdl
