// Small helpers for BMP test fixtures: RLE8 files from a hand-written or a
// random stream, exact-size copies (so that AddressSanitizer sees any read
// past the end) and decoding through a reader.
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

// A random RLE8 stream for an image of the given width: runs, absolute runs,
// ends of line, deltas (some past the row end) and, rarely, stray bytes,
// with palette indices below paletteSize. next() gives random 32-bit values.
template <typename Random>
std::vector<uint8_t> randomRle8Stream(Random& next, int32_t width, int paletteSize, int commands) {
  std::vector<uint8_t> stream;
  auto index = [&] { return static_cast<uint8_t>(next() % paletteSize); };
  for (int i = 0; i < commands; ++i) {
    switch (next() % 8) {
      case 0:
      case 1:
      case 2:  // a run, now and then longer than the row
        stream.push_back(static_cast<uint8_t>(1 + next() % (next() % 4 == 0 ? 255 : width + 1)));
        stream.push_back(index());
        break;
      case 3: {  // an absolute run with its padding
        const int count = 3 + static_cast<int>(next() % 6);
        stream.push_back(0);
        stream.push_back(static_cast<uint8_t>(count));
        for (int k = 0; k < count; ++k) stream.push_back(index());
        if (count & 1) stream.push_back(0);
        break;
      }
      case 4:
      case 5:  // end of line
        stream.push_back(0);
        stream.push_back(0);
        break;
      case 6:  // a delta: mostly within the row, sometimes far past it
        stream.push_back(0);
        stream.push_back(2);
        stream.push_back(static_cast<uint8_t>(next() % 3 == 0 ? next() % 256 : next() % (width + 1)));
        stream.push_back(static_cast<uint8_t>(next() % 3));
        break;
      default:  // a stray byte, so that commands come out of step
        stream.push_back(static_cast<uint8_t>(next() % 4));
        break;
    }
  }
  return stream;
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
