// KRVPixelSpans: which pixels of a decoded colour buffer a reader wrote.
// A reader whose image is mostly one background colour (an RLE8 stream that
// sets a few pixels of a large image) writes, in each row, only the span
// from the first to the last pixel it sets, the gaps inside in the
// background colour; every pixel outside the spans is the background colour
// and its bytes in the buffer are left as they were. A large, mostly empty
// image then costs no pass over its colour buffer, and the surface made of
// it no more than a fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Sets count pixels of pixelBytes bytes each from at on to the bytes of
// pixel: the first one by hand, the rest by doubling copies.
void KRVFillPixels(uint8_t* at, const uint8_t* pixel, size_t pixelBytes, size_t count);

class KRVPixelSpans {
 public:
  // Every pixel written: no background (the state after construction).
  void setComplete();
  // No pixel written yet: each of the rows is all background, in the colour
  // red, green, blue. False when the row table cannot be allocated.
  bool startEmpty(int32_t rows, uint8_t red, uint8_t green, uint8_t blue);

  bool complete() const { return spans_ == nullptr; }
  const uint8_t* background() const { return background_; }
  // The written columns [begin, end) of row y (rows from the top); the
  // whole row of a complete image.
  int32_t begin(int32_t y) const { return complete() ? 0 : spans_[y].begin; }
  int32_t end(int32_t y, int32_t width) const { return complete() ? width : spans_[y].end; }

  // Makes room for pixels at columns [from, to) of row y, to be written by
  // the reader: the span grows to take them in, and the columns it takes in
  // between are set to the background in rowColours (row y's colour bytes).
  void include(uint8_t* rowColours, int32_t y, int32_t from, int32_t to);

  // Sets every pixel outside the spans to the background. With
  // bufferZeroed (the buffer came zeroed from the allocator), a black
  // background is there already and nothing is written.
  void fillBackground(uint8_t* colours, int32_t width, int32_t height, bool bufferZeroed) const;

 private:
  struct Span {
    int32_t begin;
    int32_t end;  // begin == end: nothing written in the row
  };
  std::unique_ptr<Span[]> spans_;
  uint8_t background_[3] = {0, 0, 0};
};
