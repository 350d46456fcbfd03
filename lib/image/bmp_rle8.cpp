// RLE8 decoding. Every write is clipped to its row and every command is
// checked against the end of the data before its bytes are read. Pixels the
// stream never sets keep the colour of palette entry 0: the decoder writes
// only the span of each row that the stream reaches and leaves the rest to
// the spans' background, so a large image with a short stream stays cheap.
#include "lib/image/bmp_layout.h"
#include "lib/image/pixel_spans.h"

namespace bmp {
namespace {

// Writes the pixels of one row, clipped to the row's end, and keeps the
// row's span up to date.
class RowWriter {
 public:
  RowWriter(uint8_t* output, int64_t width, int64_t height, const Palette& palette, KRVPixelSpans* spans)
      : output_(output), width_(width), height_(height), palette_(palette), spans_(spans) {}

  // count pixels of palette index from column x of the row counted from
  // the bottom.
  void run(int64_t x, int64_t rowFromBottom, int count, int index) {
    const int64_t inside = clipped(x, count);
    if (inside == 0) return;
    const uint8_t colour[3] = {palette_.red[index], palette_.green[index], palette_.blue[index]};
    KRVFillPixels(open(x, rowFromBottom, inside), colour, 3, static_cast<size_t>(inside));
  }

  // The palette indices from column x on.
  void indices(int64_t x, int64_t rowFromBottom, const uint8_t* from, int count) {
    const int64_t inside = clipped(x, count);
    if (inside == 0) return;
    uint8_t* pixel = open(x, rowFromBottom, inside);
    for (int64_t i = 0; i < inside; ++i, pixel += 3) {
      pixel[0] = palette_.red[from[i]];
      pixel[1] = palette_.green[from[i]];
      pixel[2] = palette_.blue[from[i]];
    }
  }

 private:
  // How many of count pixels from column x lie inside the row.
  int64_t clipped(int64_t x, int count) const {
    if (x >= width_) return 0;
    return count < width_ - x ? count : width_ - x;
  }

  // The pixel at column x, with the span grown to take in the inside
  // pixels from there (at least one, all within the row).
  uint8_t* open(int64_t x, int64_t rowFromBottom, int64_t inside) {
    const int64_t y = height_ - 1 - rowFromBottom;
    uint8_t* row = output_ + 3 * y * width_;
    spans_->include(row, static_cast<int32_t>(y), static_cast<int32_t>(x), static_cast<int32_t>(x + inside));
    return row + 3 * x;
  }

  uint8_t* output_;
  int64_t width_;
  int64_t height_;
  const Palette& palette_;
  KRVPixelSpans* spans_;
};

}  // namespace

bool decodeRle8(const Layout& layout, const Palette& palette, const uint8_t* bytes, int32_t byteCount,
                uint8_t* output, KRVPixelSpans* spans) {
  const int64_t height = layout.height;
  const uint64_t end = static_cast<uint64_t>(byteCount);

  // Pixels the stream never sets keep the colour of entry 0.
  if (palette.count < 1) return false;
  if (!spans->startEmpty(layout.height, palette.red[0], palette.green[0], palette.blue[0])) return false;
  RowWriter writer(output, layout.width, height, palette, spans);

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
      writer.run(x, row, first, second);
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
      }
      writer.indices(x, row, indices, count);
      x += count;
      position += 2 + static_cast<uint64_t>(count) + (count & 1);
    }
  }
  return true;
}

}  // namespace bmp
