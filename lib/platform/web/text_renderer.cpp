// Text output onto memory surfaces in the page: Windows-1251 bytes drawn
// glyph by glyph from 1-bit masks that the browser's own canvas renders
// (bold sans-serif in a 16-pixel line), one per byte value, made on first
// use and kept, so an ordinary frame's text allocates nothing. Every text
// pixel gets exactly the text colour packed into the surface's format;
// nothing outside the surface is written.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <vector>

#include "lib/platform/display_core.h"
#include "lib/platform/text/cp1251.h"
#include "lib/platform/text/text_colour.h"

namespace platform {

struct Font {};

namespace {

constexpr int kLineHeight = 16;
constexpr int kMaxGlyphWidth = 32;

struct Glyph {
  bool made = false;
  int advance = 0;
  int width = 0;
  std::vector<uint8_t> lit;  // width x kLineHeight, 1 where the glyph has a pixel
};

std::array<Glyph, 256> glyphs;

}  // namespace

// Draws one character on a small canvas and reads back which pixels are
// mostly covered; writes its advance and mask width into metrics and the
// mask (width x 16 bytes) into lit.
EM_JS(void, vantorelGlyphMask, (int code, uint8_t* lit, int maxWidth, int lineHeight, int* metrics), {
  if (!Module.glyphCanvas) {
    var canvas = document.createElement('canvas');
    canvas.width = maxWidth;
    canvas.height = lineHeight;
    Module.glyphCanvas = canvas;
    Module.glyphContext = canvas.getContext('2d', {willReadFrequently : true});
  }
  var context = Module.glyphContext;
  context.clearRect(0, 0, maxWidth, lineHeight);
  context.font = 'bold 12px sans-serif';
  context.textBaseline = 'alphabetic';
  context.fillStyle = '#fff';
  var text = String.fromCodePoint(code);
  var advance = Math.min(maxWidth, Math.round(context.measureText(text).width));
  context.fillText(text, 0, 12);
  var pixels = context.getImageData(0, 0, maxWidth, lineHeight).data;
  var width = Math.max(advance, 1);
  for (var y = 0; y < lineHeight; ++y) {
    for (var x = 0; x < width; ++x) HEAPU8[lit + y * width + x] = pixels[(y * maxWidth + x) * 4 + 3] >= 128 ? 1 : 0;
  }
  HEAP32[metrics >> 2] = advance;
  HEAP32[(metrics >> 2) + 1] = width;
});

namespace {

const Glyph& glyphOf(uint8_t byte) {
  Glyph& glyph = glyphs[byte];
  if (glyph.made) return glyph;
  glyph.made = true;
  const uint32_t code = text::cp1251ToCodepoint(byte);
  // Control characters draw nothing.
  if (code < 0x20) return glyph;
  std::vector<uint8_t> mask(static_cast<size_t>(kMaxGlyphWidth) * kLineHeight, 0);
  int metrics[2] = {0, 0};
  vantorelGlyphMask(static_cast<int>(code), mask.data(), kMaxGlyphWidth, kLineHeight, metrics);
  glyph.advance = metrics[0];
  glyph.width = std::clamp(metrics[1], 0, kMaxGlyphWidth);
  mask.resize(static_cast<size_t>(glyph.width) * kLineHeight);
  glyph.lit = std::move(mask);
  return glyph;
}

void putPixel(DisplaySurface& surface, int64_t x, int64_t y, uint32_t value) {
  uint8_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
  if (surface.bytesPerPixel == 4) {
    reinterpret_cast<uint32_t*>(row)[x] = value;
  } else {
    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
  }
}

// A box of pixels, clipped to the surface.
void fillBox(DisplaySurface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t value) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, surface.width);
  bottom = std::min<int64_t>(bottom, surface.height);
  for (int64_t y = top; y < bottom; ++y) {
    for (int64_t x = left; x < right; ++x) putPixel(surface, x, y, value);
  }
}

}  // namespace

bool drawTextOnSurface(DisplaySurface& surface, const DeviceContext& context, int x, int y, const char* bytes,
                       int length) {
  const int scale = context.scale > 1 ? context.scale : 1;
  rowsWritten(surface, y, int64_t{y} + int64_t{kLineHeight} * scale);
  // Positions in 64 bits: a pen far off the surface cannot overflow.
  if (!context.transparent) {
    // An opaque background is a white box behind the whole text.
    int64_t width = 0;
    for (int i = 0; i < length; ++i) width += int64_t{glyphOf(static_cast<uint8_t>(bytes[i])).advance} * scale;
    fillBox(surface, x, y, int64_t{x} + width, int64_t{y} + int64_t{kLineHeight} * scale,
            packColor(0x00FFFFFF, surface.format));
  }
  const uint32_t ink = packColor(context.textColor, surface.format);
  int64_t pen = x;
  for (int i = 0; i < length && pen < surface.width; ++i) {
    const Glyph& glyph = glyphOf(static_cast<uint8_t>(bytes[i]));
    for (int row = 0; row < kLineHeight && glyph.width > 0; ++row) {
      const uint8_t* lit = glyph.lit.data() + static_cast<size_t>(row) * glyph.width;
      for (int column = 0; column < glyph.width; ++column) {
        if (lit[column] == 0) continue;
        const int64_t left = pen + int64_t{column} * scale;
        const int64_t top = int64_t{y} + int64_t{row} * scale;
        fillBox(surface, left, top, left + scale, top + scale, ink);
      }
    }
    pen += int64_t{glyph.advance} * scale;
  }
  return true;
}

int textAdvance(const char* bytes, int length) {
  int advance = 0;
  for (int i = 0; i < length; ++i) advance += glyphOf(static_cast<uint8_t>(bytes[i])).advance;
  return advance;
}

int textLineHeight() { return kLineHeight; }

}  // namespace platform
