// The frame tool's PNG encoder: the check sums against their published test
// values, and a picture whose stored blocks and chunks are walked back to the
// rows they were made from, across several blocks.
#include "tools/shot/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads four bytes, most significant first, as PNG stores its numbers. Each byte is widened before
// the shift because a plain uint8_t becomes a signed int, which a byte of 0x80 or more would
// overflow when shifted by 24. The caller must make sure that at + 3 lies inside the vector.
uint32_t big32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

TEST(PngWriter, CheckSumsMatchTheirTestValues) {
  const std::string digits = "123456789";
  EXPECT_EQ(png::crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
  const std::string word = "Wikipedia";
  EXPECT_EQ(png::adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
  // Adler-32 starts from 1, so no input at all gives 1 and the null pointer has no bytes to offer.
  EXPECT_EQ(png::adler32(nullptr, 0), 1u);
}

TEST(PngWriter, RefusesSizesThatDoNotMatch) {
  // Zero pixels do need zero bytes, so here the zero width itself is what gets refused.
  EXPECT_TRUE(png::encodeRgb(0, 1, {}).empty());
  // 2 x 2 pixels take 12 bytes; one too few and one too many must both fail.
  EXPECT_TRUE(png::encodeRgb(2, 2, std::vector<uint8_t>(11)).empty());
  EXPECT_TRUE(png::encodeRgb(2, 2, std::vector<uint8_t>(13)).empty());
}

// 200 x 120 pixels: 120 rows of 601 bytes need two stored blocks.
TEST(PngWriter, ChunksAndStoredBlocksGiveBackTheRows) {
  const int width = 200;
  const int height = 120;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // i * 31 alone repeats every 256 bytes; the added i >> 9 makes later stretches differ, so
  // misplaced data shows up.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
  const std::vector<uint8_t> file = png::encodeRgb(width, height, rgb);

  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  std::vector<std::string> types;
  std::vector<uint8_t> idat;
  size_t at = 8;
  // A chunk has 12 bytes besides its data: length, type and CRC, four each. IEND has no data and
  // still fits exactly.
  while (at + 12 <= file.size()) {
    const uint32_t length = big32(file, at);
    ASSERT_LE(at + 12 + length, file.size());
    types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
    // The CRC covers the type as well as the data, hence length + 4, but not the length field.
    EXPECT_EQ(png::crc32(&file[at + 4], length + 4), big32(file, at + 8 + length)) << types.back();
    if (types.back() == "IHDR") {
      EXPECT_EQ(big32(file, at + 8), static_cast<uint32_t>(width));
      EXPECT_EQ(big32(file, at + 12), static_cast<uint32_t>(height));
      // Eight bits per sample, colour type 2 (RGB), then zero for compression, filter and
      // interlace.
      EXPECT_EQ(std::vector<uint8_t>(&file[at + 16], &file[at + 21]), (std::vector<uint8_t>{8, 2, 0, 0, 0}));
    }
    if (types.back() == "IDAT") idat.assign(&file[at + 8], &file[at + 8 + length]);
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // zlib header, then stored blocks (LEN and its complement NLEN), then Adler-32.
  ASSERT_GT(idat.size(), 6u);
  EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0);
  std::vector<uint8_t> raw;
  size_t p = 2;
  int blocks = 0;
  bool last = false;
  while (!last) {
    ASSERT_LE(p + 5, idat.size());
    last = (idat[p] & 1) != 0;
    EXPECT_EQ(idat[p] & 6, 0) << "not a stored block";
    // Deflate stores LEN and NLEN low byte first, unlike the chunk fields around them.
    const unsigned length = idat[p + 1] | (idat[p + 2] << 8);
    const unsigned complement = idat[p + 3] | (idat[p + 4] << 8);
    EXPECT_EQ(length ^ 0xFFFFu, complement);
    ASSERT_LE(p + 5 + length, idat.size());
    raw.insert(raw.end(), &idat[p + 5], &idat[p + 5] + length);
    p += 5 + length;
    ++blocks;
  }
  // 120 * 601 = 72120 bytes, over the 65535 one stored block can hold.
  EXPECT_EQ(blocks, 2);
  ASSERT_EQ(p + 4, idat.size());
  EXPECT_EQ(big32(idat, p), png::adler32(raw.data(), raw.size()));

  ASSERT_EQ(raw.size(), static_cast<size_t>(width * 3 + 1) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &raw[static_cast<size_t>(y) * (width * 3 + 1)];
    EXPECT_EQ(row[0], 0) << "filter of row " << y;
    EXPECT_EQ(std::memcmp(row + 1, &rgb[static_cast<size_t>(y) * width * 3], width * 3), 0) << "row " << y;
  }
}

}  // namespace
