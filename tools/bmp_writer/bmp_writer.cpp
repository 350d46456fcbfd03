// The BMP encoder.
#include "tools/bmp_writer/bmp_writer.h"

#include "lib/platform/i_file_write.h"

#include <cstdio>

namespace bmpw {
namespace {

// Builds BMP files in memory, and writes finished bytes to disk through the platform layer. The
// encoders share one path: headers() lays out a zeroed header block and palette, the pixel data
// are appended behind it, and finish() fills in the two sizes known only then. Callers pass rows
// from the top, while the output stores them from the bottom. Uncompressed formats differ only in
// the small function that appends one pixel; RLE8 appends a separately built stream instead.
constexpr size_t kFileHeaderSize = 14;

void append(std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> values) {
  bytes.insert(bytes.end(), values);
}

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, stored as 16.
size_t rowSize(int32_t width, int bytesPerPixel) {
  return (static_cast<size_t>(width) * bytesPerPixel + 3) & ~size_t{3};
}

// Appends the stored rows, bottom row first, each padded to 4 bytes.
template <typename StorePixel>
void appendRows(std::vector<uint8_t>& file, int32_t width, int32_t height, int bytesPerPixel, StorePixel store) {
  const size_t stride = rowSize(width, bytesPerPixel);
  for (int32_t y = height - 1; y >= 0; --y) {
    const size_t rowStart = file.size();
    // store gets the pixel's index in the top-down input and must append exactly bytesPerPixel
    // bytes, or the resize below would cut pixels off.
    for (int32_t x = 0; x < width; ++x) store(file, static_cast<size_t>(y) * width + x);
    file.resize(rowStart + stride, 0);
  }
}

}  // namespace

void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  // Grows only when the value would not fit, with zeros in any gap; bytes already present beyond
  // it stay.
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, 0);
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4, 0);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> headers(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression,
                             const Palette& palette, uint32_t infoHeaderSize) {
  const size_t paletteStart = kFileHeaderSize + infoHeaderSize;
  // Zeroed, so fields not set below read as 0, the two sizes until finish() among them.
  std::vector<uint8_t> file(paletteStart + 4 * palette.size(), 0);
  put16(file, 0, 0x4D42);  // "BM"
  // No pixels are in yet, so the size is the pixel data offset: 14 + 40 + 4 * 256 = 1078 with a
  // full palette. finish() reads it back.
  put32(file, 10, static_cast<uint32_t>(file.size()));
  put32(file, 14, infoHeaderSize);
  put32(file, 18, static_cast<uint32_t>(width));
  // A positive height means bottom-up rows, the order appendRows and rle8Stream produce.
  put32(file, 22, static_cast<uint32_t>(height));
  put16(file, 26, 1);  // planes
  put16(file, 28, bitsPerPixel);
  put32(file, 30, compression);
  put32(file, 38, 2835);  // 72 dots per inch
  put32(file, 42, 2835);
  put32(file, 46, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) {
    // blue, green, red, reserved
    const uint32_t colour = palette[i];
    file[paletteStart + 4 * i + 0] = static_cast<uint8_t>(colour);
    file[paletteStart + 4 * i + 1] = static_cast<uint8_t>(colour >> 8);
    file[paletteStart + 4 * i + 2] = static_cast<uint8_t>(colour >> 16);
  }
  // In a 40-byte header this offset would fall beyond its end, on the palette or the pixels.
  if (infoHeaderSize >= 108) {
    put32(file, 14 + 56, 0x73524742);  // colour space "sRGB"
  }
  return file;
}

void finish(std::vector<uint8_t>& file) {
  put32(file, 2, static_cast<uint32_t>(file.size()));
  // The top byte is widened first, since shifting an int by 24 could reach its sign bit.
  const uint32_t dataOffset = file[10] | (file[11] << 8) | (file[12] << 16) | (uint32_t{file[13]} << 24);
  put32(file, 34, static_cast<uint32_t>(file.size()) - dataOffset);
}

std::vector<uint8_t> encode24(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> file = headers(width, height, 24, 0);
  appendRows(file, width, height, 3, [&](std::vector<uint8_t>& out, size_t i) {
    append(out, {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]});
  });
  finish(file);
  return file;
}

std::vector<uint8_t> encode32(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> file = headers(width, height, 32, 0);
  appendRows(file, width, height, 4, [&](std::vector<uint8_t>& out, size_t i) {
    append(out, {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0});
  });
  finish(file);
  return file;
}

std::vector<uint8_t> encode16(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> file = headers(width, height, 16, 0);
  // Adding 127 before the division rounds to nearest: 4 gives 251 / 255 = 0, 5 gives 282 / 255 =
  // 1, and 255 gives 31.
  auto to5 = [](uint8_t channel) { return static_cast<uint32_t>((channel * 31 + 127) / 255); };
  appendRows(file, width, height, 2, [&](std::vector<uint8_t>& out, size_t i) {
    // 0 rrrrr ggggg bbbbb
    const uint32_t value = (to5(rgb[3 * i]) << 10) | (to5(rgb[3 * i + 1]) << 5) | to5(rgb[3 * i + 2]);
    append(out, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
  });
  finish(file);
  return file;
}

std::vector<uint8_t> encode8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                             const Palette& palette, uint32_t infoHeaderSize) {
  std::vector<uint8_t> file = headers(width, height, 8, 0, palette, infoHeaderSize);
  appendRows(file, width, height, 1, [&](std::vector<uint8_t>& out, size_t i) { out.push_back(indices[i]); });
  finish(file);
  return file;
}

// Each row is coded on its own, so no run crosses a row end. The row 7 7 7 1 2 3 becomes 03 07,
// then 00 03 01 02 03 and a padding 00.
std::vector<uint8_t> rle8Stream(int32_t width, int32_t height, const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> stream;
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
    int32_t x = 0;
    while (x < width) {
      int32_t run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      if (run >= 2) {
        append(stream, {static_cast<uint8_t>(run), row[x]});
        x += run;
        continue;
      }
      // Literal pixels up to the next run of three equal ones.
      int32_t literal = 1;
      // A pair does not end the literals: as a run it takes two bytes, no fewer than inside them.
      // The count stops at 255 to fit its byte.
      while (x + literal < width && literal < 255 &&
             !(x + literal + 2 < width && row[x + literal] == row[x + literal + 1] &&
               row[x + literal] == row[x + literal + 2])) {
        ++literal;
      }
      // After a zero byte, the values 0, 1 and 2 are the codes for end of line, end of bitmap and
      // a position jump, so they cannot be literal counts.
      if (literal < 3) {
        // Absolute runs need at least three pixels; shorter ones go as runs of one.
        for (int32_t i = 0; i < literal; ++i) append(stream, {1, row[x + i]});
      } else {
        append(stream, {0, static_cast<uint8_t>(literal)});
        stream.insert(stream.end(), row + x, row + x + literal);
        // Everything else appended comes in pairs of bytes, so the parity of literal alone
        // decides.
        if (literal & 1) stream.push_back(0);  // absolute runs end on an even position
      }
      x += literal;
    }
    // The top row, stored last, gets no end of line; the end of bitmap closes it.
    if (y > 0) append(stream, {0, 0});  // end of line
  }
  append(stream, {0, 1});  // end of bitmap
  return stream;
}

std::vector<uint8_t> encodeRle8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                const Palette& palette) {
  std::vector<uint8_t> file = headers(width, height, 8, 1, palette);
  // The stream marks its own row ends, so it goes in without the 4-byte row padding.
  const std::vector<uint8_t> stream = rle8Stream(width, height, indices);
  file.insert(file.end(), stream.begin(), stream.end());
  finish(file);
  return file;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return platform::replaceFile(path.c_str(), bytes.data(), bytes.size());
}

}  // namespace bmpw
