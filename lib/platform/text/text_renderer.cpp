// Text output onto memory surfaces: Windows-1251 bytes drawn glyph by glyph
// from a cache of 1-bit glyph masks (one per byte value, made on first use),
// so an ordinary frame's text allocates nothing. Every text pixel gets
// exactly the text colour packed into the surface's format; nothing outside
// the surface is written.
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <vector>

#include "lib/platform/display_core.h"
#include "lib/platform/text/cp1251.h"
#include "lib/platform/text/text_colour.h"
#include "lib/platform/text/default_font.h"

namespace platform {

struct Font {
  TTF_Font* ttf = nullptr;
};

namespace {

struct Glyph {
  bool made = false;
  int advance = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> lit;  // width x height, 1 where the glyph has a pixel
};

struct GlyphCache {
  TTF_Font* font = nullptr;
  std::array<Glyph, 256> glyphs;
};

GlyphCache defaultCache;
GlyphCache selectedCache;  // for a font selected into a context

// The glyph of one byte: top row at the line's top, column 0 at the pen.
const Glyph& glyphOf(GlyphCache& cache, uint8_t byte) {
  Glyph& glyph = cache.glyphs[byte];
  if (glyph.made) return glyph;
  glyph.made = true;
  const uint32_t code = text::cp1251ToCodepoint(byte);
  // Control characters and characters the font lacks draw nothing.
  if (code < 0x20 || TTF_GlyphIsProvided32(cache.font, code) == 0) return glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(cache.font, code, &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
  glyph.advance = advance;
  SDL_Surface* rendered = TTF_RenderGlyph32_Solid(cache.font, code, SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return glyph;
  if (SDL_LockSurface(rendered) == 0) {
    glyph.width = rendered->w;
    glyph.height = rendered->h;
    glyph.lit.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    // A solid rendering is 8-bit: index 0 is the background, anything else the glyph.
    for (int y = 0; y < glyph.height; ++y) {
      const auto* row = static_cast<const Uint8*>(rendered->pixels) + y * rendered->pitch;
      for (int x = 0; x < glyph.width; ++x) glyph.lit[static_cast<size_t>(y) * glyph.width + x] = row[x] != 0;
    }
    SDL_UnlockSurface(rendered);
  }
  SDL_FreeSurface(rendered);
  return glyph;
}

GlyphCache* cacheFor(Font* selected) {
  GlyphCache* cache = &defaultCache;
  TTF_Font* font = nullptr;
  if (selected != nullptr && selected->ttf != nullptr) {
    cache = &selectedCache;
    font = selected->ttf;
  } else {
    font = text::defaultFont();
  }
  if (font == nullptr) return nullptr;
  if (cache->font != font) {
    cache->glyphs = {};
    cache->font = font;
  }
  return cache;
}

void putPixel(DisplaySurface& surface, int x, int y, uint32_t value) {
  uint8_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
  if (surface.bytesPerPixel == 4) {
    reinterpret_cast<uint32_t*>(row)[x] = value;
  } else {
    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
  }
}

// The text with every glyph pixel as a scale x scale block, clipped to the
// surface like the plain drawing.
void drawScaled(DisplaySurface& surface, GlyphCache& cache, int x, int y, const char* bytes, int length, int scale,
                uint32_t ink) {
  int64_t pen = x;
  for (int i = 0; i < length && pen < surface.width; ++i) {
    const Glyph& glyph = glyphOf(cache, static_cast<uint8_t>(bytes[i]));
    for (int row = 0; row < glyph.height; ++row) {
      const uint8_t* lit = glyph.lit.data() + static_cast<size_t>(row) * glyph.width;
      for (int column = 0; column < glyph.width; ++column) {
        if (lit[column] == 0) continue;
        const int64_t left = std::max<int64_t>(pen + int64_t{column} * scale, 0);
        const int64_t right = std::min<int64_t>(pen + int64_t{column + 1} * scale, surface.width);
        const int64_t top = std::max<int64_t>(int64_t{y} + int64_t{row} * scale, 0);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + int64_t{row + 1} * scale, surface.height);
        for (int64_t py = top; py < bottom; ++py) {
          for (int64_t px = left; px < right; ++px) putPixel(surface, static_cast<int>(px), static_cast<int>(py), ink);
        }
      }
    }
    pen += int64_t{glyph.advance} * scale;
  }
}

}  // namespace

bool drawTextOnSurface(DisplaySurface& surface, const DeviceContext& context, int x, int y, const char* bytes,
                       int length) {
  GlyphCache* cache = cacheFor(context.font);
  if (cache == nullptr) return false;
  const int scale = context.scale > 1 ? context.scale : 1;
  const int lineHeight = TTF_FontHeight(cache->font) * scale;
  // The rows the text may write, told once: its line, or its tallest glyph.
  int64_t tallest = lineHeight;
  for (int i = 0; i < length; ++i)
    tallest = std::max<int64_t>(tallest, int64_t{glyphOf(*cache, static_cast<uint8_t>(bytes[i])).height} * scale);
  rowsWritten(surface, y, int64_t{y} + tallest);

  // Positions in 64 bits: a pen far off the surface cannot overflow.
  if (!context.transparent) {
    // An opaque background is a white box behind the whole text.
    int64_t width = 0;
    for (int i = 0; i < length; ++i) width += int64_t{glyphOf(*cache, static_cast<uint8_t>(bytes[i])).advance} * scale;
    const uint32_t white = packColor(0x00FFFFFF, surface.format);
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, surface.width);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + lineHeight, surface.height);
    for (int64_t row = top; row < bottom; ++row) {
      for (int64_t column = left; column < right; ++column) {
        putPixel(surface, static_cast<int>(column), static_cast<int>(row), white);
      }
    }
  }

  const uint32_t ink = packColor(context.textColor, surface.format);
  if (scale > 1) {
    drawScaled(surface, *cache, x, y, bytes, length, scale, ink);
    return true;
  }
  int64_t pen = x;
  for (int i = 0; i < length && pen < surface.width; ++i) {
    const Glyph& glyph = glyphOf(*cache, static_cast<uint8_t>(bytes[i]));
    const int64_t firstColumn = std::max<int64_t>(0, -pen);
    const int64_t lastColumn = std::min<int64_t>(glyph.width, surface.width - pen);
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{y});
    const int64_t lastRow = std::min<int64_t>(glyph.height, surface.height - int64_t{y});
    for (int64_t row = firstRow; row < lastRow; ++row) {
      const uint8_t* lit = glyph.lit.data() + row * glyph.width;
      for (int64_t column = firstColumn; column < lastColumn; ++column) {
        if (lit[column] != 0) putPixel(surface, static_cast<int>(pen + column), static_cast<int>(y + row), ink);
      }
    }
    pen += glyph.advance;
  }
  return true;
}

int textAdvance(const char* bytes, int length) {
  GlyphCache* cache = cacheFor(nullptr);
  if (cache == nullptr) return 0;
  int advance = 0;
  for (int i = 0; i < length; ++i) advance += glyphOf(*cache, static_cast<uint8_t>(bytes[i])).advance;
  return advance;
}

int textLineHeight() {
  GlyphCache* cache = cacheFor(nullptr);
  return cache != nullptr ? TTF_FontHeight(cache->font) : 0;
}

}  // namespace platform
