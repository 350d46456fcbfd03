// Finding the default font: Wine's System font (a bitmap font whose first
// strike is the 16-pixel cell of the old GUI font), else DejaVu Sans Bold
// at the size whose line is 16 pixels, found through fontconfig. A font is
// taken only when its Cyrillic letters draw.
#include "lib/platform/text/default_font.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

namespace platform::text {
namespace {

constexpr const char* kSystemFontFile = "/usr/share/wine/fonts/system.ttf";
// For a bitmap font the size picks a strike by index: 0 is the 16-pixel one.
// (Asking for size 16 silently gives an 18-pixel strike without Cyrillic.)
constexpr int kSystemFontStrike = 0;
constexpr const char* kFallbackPattern = "DejaVu Sans:bold";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kFallbackPointSize = 13;  // a 16-pixel line at 72 dots per inch

TTF_Font* font = nullptr;
std::string fontPath;
bool searched = false;
bool missingSimulated = false;

// The font draws "С" (U+0421) with some pixels: its Cyrillic is real.
bool drawsCyrillic(TTF_Font* candidate) {
  if (TTF_GlyphIsProvided32(candidate, 0x0421) == 0) return false;
  SDL_Surface* glyph = TTF_RenderGlyph32_Solid(candidate, 0x0421, SDL_Color{255, 255, 255, 255});
  if (glyph == nullptr) return false;
  int lit = 0;
  if (SDL_LockSurface(glyph) == 0) {
    for (int y = 0; y < glyph->h; ++y) {
      const auto* row = static_cast<const Uint8*>(glyph->pixels) + y * glyph->pitch;
      for (int x = 0; x < glyph->w; ++x) lit += row[x] != 0;
    }
    SDL_UnlockSurface(glyph);
  }
  SDL_FreeSurface(glyph);
  return lit > 0;
}

bool tryOpen(const std::string& path, int size) {
  if (path.empty()) return false;
  TTF_Font* candidate = TTF_OpenFont(path.c_str(), size);
  if (candidate == nullptr) return false;
  TTF_SetFontKerning(candidate, 0);  // glyphs sit at plain advances, like the bitmap font
  if (!drawsCyrillic(candidate)) {
    TTF_CloseFont(candidate);
    return false;
  }
  font = candidate;
  fontPath = path;
  return true;
}

std::string fontconfigMatch(const char* name) {
  std::string path;
  if (FcInit() == FcFalse) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  if (pattern == nullptr) return path;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

void search() {
  searched = true;
  if (missingSimulated) {
    std::fprintf(stderr, "Text output is off: no usable font (simulated)\n");
    return;
  }
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    std::fprintf(stderr, "Text output is off: the font library did not start (%s)\n", TTF_GetError());
    return;
  }
  if (tryOpen(kSystemFontFile, kSystemFontStrike)) return;
  if (tryOpen(fontconfigMatch(kFallbackPattern), kFallbackPointSize)) return;
  if (tryOpen(kFallbackFile, kFallbackPointSize)) return;
  std::fprintf(stderr, "Text output is off: no usable font (neither %s nor \"%s\" draws Cyrillic letters)\n",
               kSystemFontFile, kFallbackPattern);
}

}  // namespace

TTF_Font* defaultFont() {
  if (!searched) search();
  return font;
}

const char* defaultFontPath() {
  defaultFont();
  return fontPath.c_str();
}

void simulateMissingFont(bool on) {
  if (on == missingSimulated) return;
  missingSimulated = on;
  if (font != nullptr) {
    TTF_CloseFont(font);
    font = nullptr;
  }
  fontPath.clear();
  searched = false;
}

}  // namespace platform::text
