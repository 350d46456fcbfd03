// The default font of text output: the look of the old default GUI font,
// opened once on first use and kept.
#pragma once

#include <SDL_ttf.h>

namespace platform::text {

// The open default font, or null when none could be opened (the reason is
// written once on stderr).
TTF_Font* defaultFont();
// The file it came from, or "" when there is none.
const char* defaultFontPath();
// Tests: pretend that no font can be found (on), or look again (off).
void simulateMissingFont(bool on);

}  // namespace platform::text
