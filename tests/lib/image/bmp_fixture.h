// Small helpers for BMP test fixtures: RLE8 files from a hand-written stream,
// exact-size copies (so that AddressSanitizer sees any read past the end)
// and decoding through a reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "lib/image/bmp_reader.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace fixture {

// An RLE8 file of the given size whose stream is exactly the given bytes.
inline std::vector<uint8_t> rle8File(int32_t width, int32_t height, const bmpw::Palette& palette,
                                     const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> file = bmpw::headers(width, height, 8, 1, palette);
  file.insert(file.end(), stream.begin(), stream.end());
  bmpw::finish(file);
  return file;
}

// The bytes on the heap in a block of exactly their size.
struct ExactBytes {
  explicit ExactBytes(const std::vector<uint8_t>& bytes)
      : data(new uint8_t[bytes.empty() ? 1 : bytes.size()]), size(static_cast<int32_t>(bytes.size())) {
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  std::unique_ptr<uint8_t[]> data;
  int32_t size;
};

struct Decoded {
  bool valid = false;
  bool ok = false;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows from the top
};

// isValid, getSize and readPixels into an exact-size output block.
inline Decoded decode(const std::vector<uint8_t>& file) {
  KRVBmpReader reader;
  ExactBytes bytes(file);
  Decoded result;
  result.valid = reader.isValid(bytes.data.get(), bytes.size);
  if (!result.valid) return result;
  reader.getSize(bytes.data.get(), bytes.size, &result.width, &result.height);
  if (result.width <= 0 || result.height <= 0 || int64_t{result.width} * result.height > 4096) return result;
  const size_t count = static_cast<size_t>(result.width) * result.height * 3;
  std::unique_ptr<uint8_t[]> out(new uint8_t[count]);
  std::memset(out.get(), 0xEE, count);
  result.ok = reader.readPixels(bytes.data.get(), bytes.size, out.get());
  result.rgb.assign(out.get(), out.get() + count);
  return result;
}

// width x height pixels of one colour (0x00RRGGBB).
inline std::vector<uint8_t> solid(int32_t width, int32_t height, uint32_t colour) {
  std::vector<uint8_t> rgb;
  for (int32_t i = 0; i < width * height; ++i) {
    rgb.push_back(static_cast<uint8_t>(colour >> 16));
    rgb.push_back(static_cast<uint8_t>(colour >> 8));
    rgb.push_back(static_cast<uint8_t>(colour));
  }
  return rgb;
}

}  // namespace fixture
