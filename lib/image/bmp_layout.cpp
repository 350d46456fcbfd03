// Reading the header fields and the palette of a BMP file.
#include "lib/image/bmp_layout.h"

namespace bmp {
namespace {

// Puts little-endian bytes together one at a time, so neither alignment nor the machine's byte
// order matters.
uint16_t read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t read32(const uint8_t* at) {
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

}  // namespace

// Reads up to byte 33 without a length check, so the caller must supply at least 34 bytes. No
// field is validated here.
Layout readLayout(const uint8_t* bytes) {
  Layout layout;
  layout.signature = read16(bytes + 0);
  layout.dataOffset = read32(bytes + 10);
  layout.infoHeaderSize = read32(bytes + 14);
  layout.width = static_cast<int32_t>(read32(bytes + 18));
  layout.height = static_cast<int32_t>(read32(bytes + 22));
  layout.bitsPerPixel = read16(bytes + 28);
  layout.compression = read32(bytes + 30);
  return layout;
}

// Rows are padded to 4 bytes: 5 pixels at 24 bits take 15, stored as 16. A width of 0 or less
// gives 0.
uint64_t storedRowSize(const Layout& layout) {
  const uint64_t width = layout.width > 0 ? static_cast<uint64_t>(layout.width) : 0;
  const uint64_t bytesPerPixel = layout.bitsPerPixel / 8u;
  return (width * bytesPerPixel + 3) & ~uint64_t{3};
}

void readPalette(const Layout& layout, const uint8_t* bytes, int32_t byteCount, Palette* palette) {
  const uint64_t start = paletteOffset(layout);
  const uint64_t end = byteCount > 0 ? static_cast<uint64_t>(byteCount) : 0;
  // Only whole 4-byte entries inside the buffer count: 10 bytes left give 2, and a start past the
  // end gives 0.
  uint64_t entries = start < end ? (end - start) / 4 : 0;
  if (entries > 256) entries = 256;
  palette->count = static_cast<int>(entries);
  for (int i = 0; i < palette->count; ++i) {
    const uint8_t* entry = bytes + start + 4 * static_cast<uint64_t>(i);  // blue, green, red, reserved
    palette->blue[i] = entry[0];
    palette->green[i] = entry[1];
    palette->red[i] = entry[2];
  }
}

}  // namespace bmp
