// The BMP reader on tiny files made here: every depth, RLE8 commands, the
// formats it refuses, and data that would lead a careless reader outside its
// buffers (run under AddressSanitizer in the sanitised build).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/image/bmp_reader.h"
#include "tests/lib/image/bmp_fixture.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace {

using fixture::decode;
using fixture::rle8File;

// Pixels as 0x00RRGGBB, rows from the top.
std::vector<uint32_t> pixels(const fixture::Decoded& decoded) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < decoded.rgb.size(); i += 3) {
    out.push_back((uint32_t{decoded.rgb[i]} << 16) | (uint32_t{decoded.rgb[i + 1]} << 8) | decoded.rgb[i + 2]);
  }
  return out;
}

bmpw::Palette sixteenColours() {
  bmpw::Palette palette;
  for (uint32_t i = 0; i < 16; ++i) palette.push_back((i * 16) << 16 | (255 - i) << 8 | (i * 3));
  return palette;
}

// Stored 16-bit values as a file of width values.size() and height 1.
std::vector<uint8_t> sixteenBitFile(const std::vector<uint16_t>& values) {
  const int32_t width = static_cast<int32_t>(values.size());
  std::vector<uint8_t> file = bmpw::headers(width, 1, 16, 0);
  for (uint16_t value : values) {
    file.push_back(static_cast<uint8_t>(value));
    file.push_back(static_cast<uint8_t>(value >> 8));
  }
  file.resize(54 + ((2 * values.size() + 3) & ~size_t{3}), 0);  // row padded to 4 bytes
  bmpw::finish(file);
  return file;
}

// --- depths -------------------------------------------------------------------

TEST(BmpReaderDepth, EightBitsWithSixteenEntryPalette) {
  // Pixel data start right after the 16 entries; indices 0 to 15 are all used.
  const bmpw::Palette palette = sixteenColours();
  std::vector<uint8_t> indices(16);
  for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(15 - i);
  const auto file = bmpw::encode8(4, 4, indices, palette);
  ASSERT_EQ(file.size(), 54u + 16 * 4 + 16);
  const auto decoded = decode(file);
  ASSERT_TRUE(decoded.ok);
  std::vector<uint32_t> expected;
  for (uint8_t index : indices) expected.push_back(palette[index]);
  EXPECT_EQ(pixels(decoded), expected);
}

TEST(BmpReaderDepth, SixteenBitChannelsAndTopBit) {
  struct Case {
    uint16_t stored;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x7FFF, 0xFFFFFF}, {0x8000, 0x000000}, {0x7C00, 0xFF0000}, {0x03E0, 0x00FF00},
      {0x001F, 0x0000FF}, {0xFFFF, 0xFFFFFF}, {(16 << 10) | (1 << 5) | 30, 0x8308F6},
  };
  std::vector<uint16_t> values;
  std::vector<uint32_t> expected;
  for (const Case& c : cases) {
    values.push_back(c.stored);
    expected.push_back(c.expected);
  }
  const auto decoded = decode(sixteenBitFile(values));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(pixels(decoded), expected);
}

TEST(BmpReaderDepth, SixteenBitExpansionTable) {
  const int table[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                         131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
  std::vector<uint16_t> values;
  for (uint16_t v = 0; v < 32; ++v) values.push_back(static_cast<uint16_t>(v << 10 | v));
  const auto decoded = decode(sixteenBitFile(values));
  ASSERT_TRUE(decoded.ok);
  for (int v = 0; v < 32; ++v) {
    EXPECT_EQ(decoded.rgb[3 * v], table[v]) << v;
    EXPECT_EQ(decoded.rgb[3 * v + 2], table[v]) << v;
  }
}

// Width 1 with two rows tells whether the row padding is right: 24 bits pad
// 3 bytes to 4; 32 bits need none.
TEST(BmpReaderDepth, WidthOneRowsAndBottomUpOrder) {
  const std::vector<uint8_t> rgb = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};  // top, bottom
  for (const auto& [name, file, rowBytes] :
       {std::tuple{"24", bmpw::encode24(1, 2, rgb), 4u}, std::tuple{"32", bmpw::encode32(1, 2, rgb), 4u}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(file.size(), 54u + 2 * rowBytes);
    const auto decoded = decode(file);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.rgb, rgb);
  }
}

TEST(BmpReaderDepth, ThirtyTwoBitsIgnoresFourthByte) {
  std::vector<uint8_t> file = bmpw::headers(1, 1, 32, 0);
  for (uint8_t b : {0x56, 0x34, 0x12, 0xAB}) file.push_back(b);
  bmpw::finish(file);
  const auto decoded = decode(file);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(pixels(decoded), std::vector<uint32_t>{0x123456});
}

TEST(BmpReaderDepth, CompressionOneAboveEightBitsIsUncompressed) {
  auto file = bmpw::encode24(2, 1, {1, 2, 3, 4, 5, 6});
  bmpw::put32(file, 30, 1);
  const auto decoded = decode(file);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.rgb, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// --- the palette follows the information header ---------------------------

TEST(BmpReaderPalette, LargerInformationHeadersKeepTheirColours) {
  const bmpw::Palette palette = {0x102030, 0xA0B0C0, 0xFF8000};
  const std::vector<uint8_t> indices = {2, 1, 0, 1};
  for (uint32_t headerSize : {40u, 108u, 124u}) {
    SCOPED_TRACE(headerSize);
    const auto decoded = decode(bmpw::encode8(2, 2, indices, palette, headerSize));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(pixels(decoded), (std::vector<uint32_t>{0xFF8000, 0xA0B0C0, 0x102030, 0xA0B0C0}));
  }
}

TEST(BmpReaderPalette, IndexBeyondTheDataFails) {
  // Two entries in a file that ends right after the pixel data: index 200
  // would read a palette entry past the end.
  std::vector<uint8_t> file = bmpw::headers(4, 1, 8, 0, {0x111111, 0x222222});
  for (uint8_t index : {0, 1, 1, 200}) file.push_back(index);
  bmpw::finish(file);
  EXPECT_FALSE(decode(file).ok);
}

// --- what the reader refuses ---------------------------------------------------

TEST(BmpReaderValidity, RefusedFormats) {
  struct Case {
    const char* name;
    size_t offset;  // field to patch (0: none)
    int width;      // 2 or 4 bytes
    uint32_t value;
  };
  const Case cases[] = {
      {"1 bit", 28, 2, 1},           {"4 bits", 28, 2, 4},         {"0 bits", 28, 2, 0},
      {"15 bits", 28, 2, 15},        {"compression 2", 30, 4, 2},  {"compression 3", 30, 4, 3},
      {"signature", 0, 2, 0x4D43},   {"header 12", 14, 4, 12},     {"header 39", 14, 4, 39},
      {"header 0", 14, 4, 0},
  };
  const auto good = bmpw::encode8(2, 2, {0, 1, 1, 0}, {0, 0xFFFFFF});
  ASSERT_TRUE(decode(good).ok);
  KRVBmpReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = good;
    if (c.width == 2) bmpw::put16(file, c.offset, static_cast<uint16_t>(c.value));
    else bmpw::put32(file, c.offset, c.value);
    fixture::ExactBytes bytes(file);
    EXPECT_FALSE(reader.isValid(bytes.data.get(), bytes.size));
    EXPECT_FALSE(reader.canDecode(bytes.data.get(), bytes.size));
    EXPECT_FALSE(reader.readPixels(bytes.data.get(), bytes.size, std::vector<uint8_t>(12).data()));
  }
}

TEST(BmpReaderValidity, TooShortForTheHeaders) {
  KRVBmpReader reader;
  const auto file = bmpw::encode24(1, 1, {1, 2, 3});
  for (int32_t size : {0, 1, 14, 53}) {
    fixture::ExactBytes bytes(std::vector<uint8_t>(file.begin(), file.begin() + size));
    EXPECT_FALSE(reader.isValid(bytes.data.get(), bytes.size)) << size;
    int32_t width = -7;
    reader.getSize(bytes.data.get(), bytes.size, &width, nullptr);
    EXPECT_EQ(width, -7) << "getSize must not read a header that is not there";
  }
  EXPECT_FALSE(reader.isValid(nullptr, 0));
  fixture::ExactBytes exact(std::vector<uint8_t>(file.begin(), file.begin() + 54));
  EXPECT_TRUE(reader.isValid(exact.data.get(), exact.size));
}

TEST(BmpReaderValidity, BaseReaderReadsNothing) {
  KRVImageReader base;
  const auto file = bmpw::encode24(1, 1, {1, 2, 3});
  fixture::ExactBytes bytes(file);
  uint8_t out[3] = {};
  int32_t width = 5, height = 6;
  EXPECT_FALSE(base.isValid(bytes.data.get(), bytes.size));
  EXPECT_FALSE(base.readPixels(bytes.data.get(), bytes.size, out));
  EXPECT_FALSE(base.readAlpha(bytes.data.get(), bytes.size, out));
  base.getSize(bytes.data.get(), bytes.size, &width, &height);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 6);
  KRVBmpReader bmp;
  EXPECT_FALSE(bmp.readAlpha(bytes.data.get(), bytes.size, out)) << "a BMP never yields alpha";
}

TEST(BmpReaderValidity, GetSizeGivesStoredValues) {
  KRVBmpReader reader;
  auto file = bmpw::encode24(3, 2, std::vector<uint8_t>(18));
  bmpw::put32(file, 22, static_cast<uint32_t>(-2));
  fixture::ExactBytes bytes(file);
  int32_t width = 0, height = 0;
  reader.getSize(bytes.data.get(), bytes.size, &width, &height);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, -2);
  // Negative heights (top-down files) and empty sides are not decoded.
  EXPECT_FALSE(reader.canDecode(bytes.data.get(), bytes.size));
  EXPECT_FALSE(reader.readPixels(bytes.data.get(), bytes.size, std::vector<uint8_t>(18).data()));
}

// --- sizes a file cannot back up -----------------------------------------------

TEST(BmpReaderBounds, RowsBeyondTheFileAreRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases = {
      {"24 bits", bmpw::encode24(3, 3, std::vector<uint8_t>(27, 9))},
      {"32 bits", bmpw::encode32(2, 2, std::vector<uint8_t>(12, 9))},
      {"16 bits", bmpw::encode16(3, 2, std::vector<uint8_t>(18, 9))},
      {"8 bits", bmpw::encode8(5, 2, std::vector<uint8_t>(10, 0), {0x123456})},
  };
  KRVBmpReader reader;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(decode(c.file).ok);
    c.file.pop_back();  // the last stored row (the top one) loses its last byte
    fixture::ExactBytes bytes(c.file);
    EXPECT_FALSE(reader.canDecode(bytes.data.get(), bytes.size));
    EXPECT_FALSE(decode(c.file).ok);
  }
  // A pixel data offset beyond the end, and one so large that offset + rows
  // would wrap a 32-bit sum.
  for (uint32_t offset : {1000u, 0xFFFFFFF0u}) {
    auto file = bmpw::encode24(1, 1, {1, 2, 3});
    bmpw::put32(file, 10, offset);
    fixture::ExactBytes bytes(file);
    EXPECT_FALSE(reader.canDecode(bytes.data.get(), bytes.size)) << offset;
    EXPECT_FALSE(decode(file).ok) << offset;
  }
}

TEST(BmpReaderBounds, HugeSidesAreNotDecodable) {
  struct Case {
    int32_t width;
    int32_t height;
  };
  // Above 16384 on a side, or above 2^26 pixels, or a product that wraps 32 bits.
  const Case cases[] = {{16385, 1}, {1, 16385}, {16384, 4097}, {65536, 65536}, {0x7FFFFFFF, 0x7FFFFFFF}};
  KRVBmpReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    for (uint32_t compression : {0u, 1u}) {
      auto file = rle8File(1, 1, {0x00FF00}, {0, 1});
      bmpw::put32(file, 18, static_cast<uint32_t>(c.width));
      bmpw::put32(file, 22, static_cast<uint32_t>(c.height));
      bmpw::put32(file, 30, compression);
      fixture::ExactBytes bytes(file);
      EXPECT_TRUE(reader.isValid(bytes.data.get(), bytes.size));
      EXPECT_FALSE(reader.canDecode(bytes.data.get(), bytes.size));
      uint8_t out[3];
      EXPECT_FALSE(reader.readPixels(bytes.data.get(), bytes.size, out));
    }
  }
  // The largest size still accepted: an RLE8 file needs only its palette.
  auto file = rle8File(1, 1, {0x00FF00}, {0, 1});
  bmpw::put32(file, 18, 16384);
  bmpw::put32(file, 22, 4096);
  fixture::ExactBytes bytes(file);
  EXPECT_TRUE(reader.canDecode(bytes.data.get(), bytes.size));
}

}  // namespace
