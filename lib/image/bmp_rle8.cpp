// RLE8 decoding. Every write is clipped to its row and every command is
// checked against the end of the data before its bytes are read.
#include <cstring>

#include "lib/image/bmp_layout.h"

namespace bmp {
namespace {

// Every pixel in the colour of one entry: the first row pixel by pixel, the
// others copied from it.
void fill(uint8_t* output, int64_t width, int64_t height, const Palette& palette, int index) {
  for (int64_t x = 0; x < width; ++x) {
    output[3 * x + 0] = palette.red[index];
    output[3 * x + 1] = palette.green[index];
    output[3 * x + 2] = palette.blue[index];
  }
  const size_t rowBytes = static_cast<size_t>(3 * width);
  for (int64_t y = 1; y < height; ++y) std::memcpy(output + static_cast<size_t>(y) * rowBytes, output, rowBytes);
}

}  // namespace

bool decodeRle8(const Layout& layout, const Palette& palette, const uint8_t* bytes, int32_t byteCount,
                uint8_t* output) {
  const int64_t width = layout.width;
  const int64_t height = layout.height;
  const uint64_t end = static_cast<uint64_t>(byteCount);

  // Pixels the stream never sets keep the colour of entry 0.
  if (palette.count < 1) return false;
  fill(output, width, height, palette, 0);

  // Puts one pixel of palette index at column x of the row counted from the
  // bottom; columns past the row end are dropped.
  auto put = [&](int64_t x, int64_t rowFromBottom, int index) {
    if (x >= width) return;
    uint8_t* pixel = output + 3 * ((height - 1 - rowFromBottom) * width + x);
    pixel[0] = palette.red[index];
    pixel[1] = palette.green[index];
    pixel[2] = palette.blue[index];
  };

  uint64_t position = layout.dataOffset;
  int64_t x = 0;
  int64_t row = 0;
  while (row < height && position < end) {
    if (position + 2 > end) return false;
    const int first = bytes[position];
    const int second = bytes[position + 1];
    if (first > 0) {
      // A run: first pixels of colour second.
      if (second >= palette.count) return false;
      for (int i = 0; i < first && x + i < width; ++i) put(x + i, row, second);
      x += first;
      position += 2;
    } else if (second == 0) {  // end of line
      ++row;
      x = 0;
      position += 2;
    } else if (second == 1) {  // end of bitmap
      break;
    } else if (second == 2) {  // delta: dx columns right, dy rows up
      // A column past the row end only means that nothing more is written
      // in this row; rows past the top end the loop.
      if (position + 4 > end) return false;
      x += bytes[position + 2];
      row += bytes[position + 3];
      position += 4;
    } else {
      // An absolute run of second indices, padded to an even length. A run
      // longer than its row is cut at the row end, but reading goes on after
      // the whole run so that the stream stays in step.
      const int count = second;
      if (position + 2 + static_cast<uint64_t>(count) > end) return false;
      const uint8_t* indices = bytes + position + 2;
      for (int i = 0; i < count; ++i) {
        if (indices[i] >= palette.count) return false;
        put(x + i, row, indices[i]);
      }
      x += count;
      position += 2 + static_cast<uint64_t>(count) + (count & 1);
    }
  }
  return true;
}

}  // namespace bmp
