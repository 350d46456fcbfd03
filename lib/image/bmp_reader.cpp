// The BMP reader: format check, size, and the uncompressed decoders; RLE8 is
// in bmp_rle8.cpp.
#include "lib/image/bmp_reader.h"

#include "lib/image/bmp_layout.h"
#include "lib/image/pixel_spans.h"

namespace {

// These are the depths that the switch in decodeUncompressed handles. A depth added here needs a
// case there too, or decoding fails at the first pixel.
bool knownDepth(uint16_t bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// A size the readers decode at all: both sides above 0 and within the caps.
bool decodableSize(const bmp::Layout& layout) {
  // A negative height, which BMP uses for rows stored top-down, is refused here. The pixel cap is
  // needed beside the side cap: 16384 x 16384 is 2^28 pixels, four times kMaxPixels.
  return layout.width > 0 && layout.height > 0 && layout.width <= KRVImageReader::kMaxSide &&
         layout.height <= KRVImageReader::kMaxSide &&
         int64_t{layout.width} * layout.height <= KRVImageReader::kMaxPixels;
}

bool isRle8(const bmp::Layout& layout) {
  return layout.bitsPerPixel == 8 && layout.compression == bmp::kCompressionRle8;
}

// Whether every stored row of an uncompressed image lies inside the data.
bool rowsInside(const bmp::Layout& layout, int32_t byteCount) {
  // The height must already be known to be positive, since a negative one would turn huge in the
  // cast. For example, a 24-bit image 3 pixels wide has rows of 9 bytes padded to 12; two rows
  // from offset 54 end at 78, so 78 bytes pass and 77 do not.
  const uint64_t end = uint64_t{layout.dataOffset} + bmp::storedRowSize(layout) * static_cast<uint64_t>(layout.height);
  return end <= static_cast<uint64_t>(byteCount);
}

// 5-bit channel widened to 8 bits, truncating.
uint8_t widen5(uint32_t value) { return static_cast<uint8_t>((value & 31) * 255 / 31); }

bool decodeUncompressed(const bmp::Layout& layout, const uint8_t* bytes, int32_t byteCount, uint8_t* output) {
  // This one check covers every read from stored below, so the loops test no bounds of their own.
  if (!rowsInside(layout, byteCount)) return false;
  bmp::Palette palette;
  if (layout.bitsPerPixel == 8) bmp::readPalette(layout, bytes, byteCount, &palette);

  const int64_t width = layout.width;
  const int64_t height = layout.height;
  const uint64_t rowSize = bmp::storedRowSize(layout);
  for (int64_t y = 0; y < height; ++y) {
    // Image row y is stored row height - 1 - y.
    const uint8_t* stored = bytes + layout.dataOffset + rowSize * static_cast<uint64_t>(height - 1 - y);
    // Output rows are packed without the padding that stored rows have.
    uint8_t* out = output + 3 * y * width;
    for (int64_t x = 0; x < width; ++x, out += 3) {
      switch (layout.bitsPerPixel) {
        case 8: {
          const int index = stored[x];
          // A palette cut short by the end of the data has fewer than 256 entries, so a byte can
          // point past it. One such pixel fails the whole image, with the earlier rows already
          // written.
          if (index >= palette.count) return false;
          out[0] = palette.red[index];
          out[1] = palette.green[index];
          out[2] = palette.blue[index];
          break;
        }
        case 16: {
          // x rrrrr ggggg bbbbb, little-endian; the top bit is ignored.
          const uint32_t value = stored[2 * x] | (uint32_t{stored[2 * x + 1]} << 8);
          // widen5 masks off the higher bits left by the shift. For 0x7C00, red is 31 and becomes
          // 255, while green and blue become 0.
          out[0] = widen5(value >> 10);
          out[1] = widen5(value >> 5);
          out[2] = widen5(value);
          break;
        }
        case 24:
          out[0] = stored[3 * x + 2];
          out[1] = stored[3 * x + 1];
          out[2] = stored[3 * x + 0];
          break;
        case 32:  // blue, green, red, unused
          out[0] = stored[4 * x + 2];
          out[1] = stored[4 * x + 1];
          out[2] = stored[4 * x + 0];
          break;
        default:
          return false;
      }
    }
  }
  return true;
}

}  // namespace

bool KRVBmpReader::isValid(const uint8_t* bytes, int32_t byteCount) {
  // readLayout needs kHeadersSize bytes, so this test has to come first.
  if (bytes == nullptr || byteCount < bmp::kHeadersSize) return false;
  const bmp::Layout layout = bmp::readLayout(bytes);
  // The older, smaller information headers put their fields elsewhere.
  return layout.signature == bmp::kSignature && layout.infoHeaderSize >= bmp::kMinInfoHeaderSize &&
         knownDepth(layout.bitsPerPixel) &&
         (layout.compression == bmp::kCompressionNone || layout.compression == bmp::kCompressionRle8);
}

void KRVBmpReader::getSize(const uint8_t* bytes, int32_t byteCount, int32_t* width, int32_t* height) {
  // The outputs stay as they were when the data is too short, so callers set them beforehand.
  // Otherwise the stored values are passed on unchecked, and may be zero or negative.
  if (bytes == nullptr || byteCount < bmp::kHeadersSize) return;
  const bmp::Layout layout = bmp::readLayout(bytes);
  if (width != nullptr) *width = layout.width;
  if (height != nullptr) *height = layout.height;
}

bool KRVBmpReader::canDecode(const uint8_t* bytes, int32_t byteCount) {
  if (!isValid(bytes, byteCount)) return false;
  const bmp::Layout layout = bmp::readLayout(bytes);
  if (!decodableSize(layout)) return false;
  if (isRle8(layout)) {
    // Every pixel starts in the colour of entry 0, so it must be there.
    return bmp::paletteOffset(layout) + 4 <= static_cast<uint64_t>(byteCount);
  }
  return rowsInside(layout, byteCount);
}

bool KRVBmpReader::readPixelSpans(const uint8_t* bytes, int32_t byteCount, uint8_t* output, KRVPixelSpans* spans) {
  if (output == nullptr || spans == nullptr || !isValid(bytes, byteCount)) return false;
  const bmp::Layout layout = bmp::readLayout(bytes);
  if (!decodableSize(layout)) return false;
  if (isRle8(layout)) {
    bmp::Palette palette;
    bmp::readPalette(layout, bytes, byteCount, &palette);
    return bmp::decodeRle8(layout, palette, bytes, byteCount, output, spans);
  }
  // Every pixel is written by the uncompressed decoder, so no background is left to fill.
  spans->setComplete();
  return decodeUncompressed(layout, bytes, byteCount, output);
}

// The base readPixelSpans calls readPixels, and this goes the other way. Without the override of
// readPixelSpans above, the two would call each other without end.
bool KRVBmpReader::readPixels(const uint8_t* bytes, int32_t byteCount, uint8_t* output) {
  KRVPixelSpans spans;
  if (!readPixelSpans(bytes, byteCount, output, &spans)) return false;
  const bmp::Layout layout = bmp::readLayout(bytes);
  // The caller's buffer may hold anything, whereas extract passes true for its zeroed one.
  spans.fillBackground(output, layout.width, layout.height, false);
  return true;
}
