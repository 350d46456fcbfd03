// A text colour (a colour value 0x00BBGGRR) as a pixel of a surface's
// format: what both text renderers, the desktop's and the page's, ink with.
#pragma once

#include <cstdint>

#include "lib/platform/display_core.h"

namespace platform {

// One 8-bit channel into the bits of a mask (truncating, as the display does).
inline uint32_t packChannel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0) ++bits;
  const uint32_t scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

// A colour value 0x00BBGGRR as a pixel of the format.
inline uint32_t packColor(uint32_t colorRef, const PixelFormatDesc& format) {
  return packChannel(colorRef & 0xFF, format.redMask) | packChannel((colorRef >> 8) & 0xFF, format.greenMask) |
         packChannel((colorRef >> 16) & 0xFF, format.blueMask);
}

}  // namespace platform
