// The written spans of a decoded image and the fills of what lies outside.
#include "lib/image/pixel_spans.h"

#include <cstring>
#include <new>

void KRVFillPixels(uint8_t* at, const uint8_t* pixel, size_t pixelBytes, size_t count) {
  if (count == 0 || pixelBytes == 0) return;
  std::memcpy(at, pixel, pixelBytes);
  const size_t total = count * pixelBytes;
  // Each copy reads only bytes already set and is never longer than them, so source and target do
  // not overlap. Five pixels of 3 bytes are 15 bytes: after the first pixel come copies of 3, 6
  // and 3.
  for (size_t done = pixelBytes; done < total;) {
    const size_t step = done < total - done ? done : total - done;
    std::memcpy(at + done, at, step);
    done += step;
  }
}

void KRVPixelSpans::setComplete() { spans_.reset(); }

bool KRVPixelSpans::startEmpty(int32_t rows, uint8_t red, uint8_t green, uint8_t blue) {
  // At least one entry even for no rows, as a null table means a complete image. The value
  // initialisation makes each span {0, 0}, which is an empty row.
  spans_.reset(new (std::nothrow) Span[rows > 0 ? static_cast<size_t>(rows) : 1]());
  background_[0] = red;
  background_[1] = green;
  background_[2] = blue;
  return spans_ != nullptr;
}

void KRVPixelSpans::include(uint8_t* rowColours, int32_t y, int32_t from, int32_t to) {
  if (complete() || from >= to) return;
  Span& span = spans_[y];
  // An empty span has no position, so it is replaced, not grown; growing it from column 0 would
  // fill everything up to from.
  if (span.begin == span.end) {
    span = {from, to};
    return;
  }
  // A span [10, 20) taking in [25, 30) gets columns 20 to 24 filled and becomes [10, 30); columns
  // 25 to 29 are left to the reader.
  if (from > span.end) KRVFillPixels(rowColours + 3 * static_cast<size_t>(span.end), background_, 3, from - span.end);
  if (to < span.begin) KRVFillPixels(rowColours + 3 * static_cast<size_t>(to), background_, 3, span.begin - to);
  if (from < span.begin) span.begin = from;
  if (to > span.end) span.end = to;
}

void KRVPixelSpans::fillBackground(uint8_t* colours, int32_t width, int32_t height, bool bufferZeroed) const {
  if (complete()) return;
  if (bufferZeroed && background_[0] == 0 && background_[1] == 0 && background_[2] == 0) return;
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = colours + static_cast<size_t>(y) * rowBytes;
    const Span span = spans_[y];
    if (span.begin == span.end) {
      KRVFillPixels(row, background_, 3, static_cast<size_t>(width));
    } else {
      KRVFillPixels(row, background_, 3, static_cast<size_t>(span.begin));
      KRVFillPixels(row + 3 * static_cast<size_t>(span.end), background_, 3, static_cast<size_t>(width - span.end));
    }
  }
}
