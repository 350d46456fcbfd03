// The key names the scancode table looks keys up by, for the page, whose
// SDL headers declare only the scancodes: the same names, the same calls.
// Seam-internal: only lib/platform includes this.
#pragma once

#include <SDL_scancode.h>

extern "C" {
SDL_Scancode SDL_GetScancodeFromName(const char* name);
const char* SDL_GetScancodeName(SDL_Scancode scancode);
}
