// The fields of a BMP file that the reader uses, read from the file and
// headers, and the palette as far as the data hold it. Offsets and sizes are
// 64-bit so that no field value can make them wrap.
#pragma once

#include <cstdint>

class KRVPixelSpans;

namespace bmp {

constexpr int32_t kHeadersSize = 54;       // file header (14) and the smallest information header (40)
constexpr uint32_t kMinInfoHeaderSize = 40;
constexpr uint16_t kSignature = 0x4D42;    // "BM"
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;

struct Layout {
  uint16_t signature;
  uint32_t dataOffset;       // from the start of the file to the pixel data
  uint32_t infoHeaderSize;   // the palette follows the information header
  int32_t width;
  int32_t height;            // rows stored bottom row first
  uint16_t bitsPerPixel;
  uint32_t compression;
};

// The fields of data that hold at least kHeadersSize bytes.
Layout readLayout(const uint8_t* bytes);

// Where the palette starts: right after the information header.
inline uint64_t paletteOffset(const Layout& layout) { return 14 + uint64_t{layout.infoHeaderSize}; }

// Bytes of one stored row of an uncompressed image (rows padded to 4 bytes).
uint64_t storedRowSize(const Layout& layout);

// The colours of the palette entries that lie inside the data.
struct Palette {
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];
  int count;  // entries 0 .. count - 1 are inside the data
};
void readPalette(const Layout& layout, const uint8_t* bytes, int32_t byteCount, Palette* palette);

// Decodes an RLE8 stream into width x height x 3 bytes (rows top-down). Only
// the spans of the rows that the stream reaches are written; the rest is
// palette entry 0, the background of spans.
bool decodeRle8(const Layout& layout, const Palette& palette, const uint8_t* bytes, int32_t byteCount,
                uint8_t* output, KRVPixelSpans* spans);

}  // namespace bmp
