// RLE8 decoding: each command, the cases where a stream ends early, and
// streams that try to write past a row or read past the data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/lib/image/bmp_fixture.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace {

const bmpw::Palette kPalette = {0x0A0A0A, 0xFF0000, 0x00FF00, 0x0000FF};

// The picture as palette digits, rows from the top separated by '/';
// '?' marks a pixel that is not a palette colour.
std::string picture(const fixture::Decoded& decoded) {
  std::string out;
  for (int32_t y = 0; y < decoded.height; ++y) {
    if (y > 0) out += '/';
    for (int32_t x = 0; x < decoded.width; ++x) {
      const uint8_t* p = &decoded.rgb[3 * (static_cast<size_t>(y) * decoded.width + x)];
      const uint32_t colour = (uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
      char digit = '?';
      for (size_t i = 0; i < kPalette.size(); ++i) {
        if (kPalette[i] == colour) digit = static_cast<char>('0' + i);
      }
      out += digit;
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<uint8_t> stream;
  bool ok;
  const char* picture;  // 4 x 3; unchecked when decoding fails
};

TEST(BmpRle8, Commands) {
  const Case cases[] = {
      {"only end of bitmap", {0, 1}, true, "0000/0000/0000"},
      {"runs and end of line", {2, 1, 2, 2, 0, 0, 4, 3, 0, 0, 1, 1, 0, 1}, true, "1000/3333/1122"},
      {"delta inside the image", {0, 2, 1, 1, 1, 3, 0, 1}, true, "0000/0300/0000"},
      {"delta past the top ends decoding", {2, 1, 0, 2, 0, 5, 3, 2}, true, "0000/0000/1100"},
      // A delta past the row end only moves the column on: nothing more is
      // written in that row, and the next end of line or delta carries on.
      {"delta past the right side, then end of line", {0, 2, 9, 0, 1, 3, 0, 0, 1, 1, 0, 1}, true,
       "0000/1000/0000"},
      {"delta past the right side, then delta up", {0, 2, 5, 0, 4, 3, 0, 2, 0, 1, 2, 2, 0, 0, 3, 1, 0, 1}, true,
       "1110/0000/0000"},
      // The padding byte after an odd run must be skipped: read as a
      // command, 0 then 1 would end the picture before the last pixel.
      {"odd absolute run with padding", {0, 3, 1, 2, 3, 0, 1, 2, 0, 1}, true, "0000/0000/1232"},
      {"even absolute run", {0, 4, 3, 2, 1, 3, 0, 1}, true, "0000/0000/3213"},
      // A run past the row end is cut there and does not spill into the
      // next row in memory (the bottom row here).
      {"run past the row end", {0, 0, 6, 3, 0, 1}, true, "0000/3333/0000"},
      {"run past the end of the last row", {7, 1, 0, 0, 1, 2, 0, 1}, true, "0000/2000/1111"},
      // A cut absolute run: reading goes on after the whole run, so the end
      // of line and the run of 3 that follow are read as commands.
      {"absolute run past the row end", {0, 5, 1, 2, 3, 1, 2, 0, 0, 0, 2, 3, 0, 1}, true, "0000/3300/1231"},
      {"ends with the last row", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0, 4, 1}, true, "3333/2222/1111"},
      {"ends with the data", {1, 1}, true, "0000/0000/1000"},
      {"empty stream", {}, true, "0000/0000/0000"},
      {"command cut by the end", {1, 1, 2}, false, ""},
      {"delta cut by the end", {0, 2, 1}, false, ""},
      {"absolute run cut by the end", {0, 5, 1, 2, 3}, false, ""},
      {"run colour beyond the data", {1, 200, 0, 1}, false, ""},
      {"absolute index beyond the data", {0, 3, 1, 250, 1, 0, 0, 1}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = fixture::decode(fixture::rle8File(4, 3, kPalette, c.stream));
    ASSERT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.ok, c.ok);
    if (c.ok && decoded.ok) {
      EXPECT_EQ(picture(decoded), c.picture);
    }
  }
}

TEST(BmpRle8, DeltaPastTheRowEndKeepsDecoding) {
  // 4 x 2: delta of 5 columns, end of line, a run of 4 red, end of bitmap.
  const auto decoded = fixture::decode(fixture::rle8File(4, 2, {0x000000, 0xFF0000}, {0, 2, 5, 0, 0, 0, 4, 1, 0, 1}));
  ASSERT_TRUE(decoded.ok);
  std::vector<uint8_t> expected = fixture::solid(4, 1, 0xFF0000);
  const std::vector<uint8_t> bottom = fixture::solid(4, 1, 0x000000);
  expected.insert(expected.end(), bottom.begin(), bottom.end());
  EXPECT_EQ(decoded.rgb, expected) << "a red top row over a black bottom row";
}

TEST(BmpRle8, StreamOffsetBeyondTheDataGivesPaletteZero) {
  auto file = fixture::rle8File(2, 2, kPalette, {2, 1, 0, 1});
  bmpw::put32(file, 10, 0xFFFFFFFF);
  const auto decoded = fixture::decode(file);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(picture(decoded), "00/00");
}

TEST(BmpRle8, MissingPaletteFails) {
  // The information header claims to run past the end: no entry 0 to fill with.
  auto file = fixture::rle8File(2, 2, kPalette, {0, 1});
  bmpw::put32(file, 14, 0x7FFFFFF0);
  KRVBmpReader reader;
  fixture::ExactBytes bytes(file);
  EXPECT_FALSE(reader.canDecode(bytes.data.get(), bytes.size));
  EXPECT_FALSE(fixture::decode(file).ok);
}

TEST(BmpRle8, WriterStreamsRoundTrip) {
  // Long runs, literal stretches of odd and even length, widths not a
  // multiple of anything.
  const int32_t width = 300, height = 5;
  std::vector<uint8_t> indices(width * height);
  for (int32_t i = 0; i < width * height; ++i) {
    const int32_t x = i % width;
    indices[i] = static_cast<uint8_t>(x < 270 ? (x / 7) % 4 : (x * 13 + i / width) % 4);
  }
  KRVBmpReader reader;
  fixture::ExactBytes bytes(bmpw::encodeRle8(width, height, indices, kPalette));
  std::vector<uint8_t> out(width * height * 3);
  ASSERT_TRUE(reader.readPixels(bytes.data.get(), bytes.size, out.data()));
  for (int32_t i = 0; i < width * height; ++i) {
    const uint32_t colour = kPalette[indices[i]];
    ASSERT_EQ(out[3 * i], static_cast<uint8_t>(colour >> 16)) << i;
    ASSERT_EQ(out[3 * i + 1], static_cast<uint8_t>(colour >> 8)) << i;
    ASSERT_EQ(out[3 * i + 2], static_cast<uint8_t>(colour)) << i;
  }
}

// The rule as stated, plainly: the whole picture in palette entry 0 first,
// then every command in turn. Palette entries are read straight from the
// file (entry i at offset 54 + 4 i, while inside it).
fixture::Decoded referenceRle8(const std::vector<uint8_t>& file, int32_t width, int32_t height) {
  fixture::Decoded out;
  out.valid = true;
  out.width = width;
  out.height = height;
  const size_t size = file.size();
  auto entryInside = [&](int i) { return 54 + 4 * static_cast<size_t>(i) + 4 <= size; };
  auto set = [&](int64_t x, int64_t r, int i) {
    if (x >= width) return;
    uint8_t* p = &out.rgb[3 * static_cast<size_t>((height - 1 - r) * width + x)];
    p[0] = file[54 + 4 * i + 2];
    p[1] = file[54 + 4 * i + 1];
    p[2] = file[54 + 4 * i + 0];
  };
  if (!entryInside(0)) return out;
  out.rgb.resize(3 * static_cast<size_t>(width) * height);
  for (int64_t i = 0; i < int64_t{width} * height; ++i) set(i % width, height - 1 - i / width, 0);
  size_t at = file[10] | (file[11] << 8) | (file[12] << 16) | (size_t{file[13]} << 24);
  int64_t x = 0, r = 0;
  while (r < height && at < size) {
    if (at + 2 > size) return out;
    const int a = file[at], b = file[at + 1];
    if (a > 0) {
      if (!entryInside(b)) return out;
      for (int k = 0; k < a; ++k) set(x + k, r, b);
      x += a;
      at += 2;
    } else if (b == 0) {
      ++r;
      x = 0;
      at += 2;
    } else if (b == 1) {
      break;
    } else if (b == 2) {
      if (at + 4 > size) return out;
      x += file[at + 2];
      r += file[at + 3];
      at += 4;
    } else {
      if (at + 2 + b > size) return out;
      for (int k = 0; k < b; ++k) {
        if (!entryInside(file[at + 2 + k])) return out;
        set(x + k, r, file[at + 2 + k]);
      }
      x += b;
      at += 2 + b + (b & 1);
    }
  }
  out.ok = true;
  return out;
}

// The reader writes only what the stream reaches and fills the rest with
// the background afterwards; the picture must be byte for byte the plain
// rule's, whatever the background colour, gaps and empty rows.
TEST(BmpRle8, RandomStreamsDecodeAsThePlainRule) {
  uint32_t state = 777;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;  // 32-bit linear congruential step
    return state >> 8;
  };
  const bmpw::Palette palettes[] = {kPalette, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}};
  for (int round = 0; round < 2000; ++round) {
    const int32_t width = 1 + static_cast<int32_t>(next() % 40);
    const int32_t height = 1 + static_cast<int32_t>(next() % 12);
    const auto stream = fixture::randomRle8Stream(next, width, 4, static_cast<int>(next() % 40));
    const auto file = fixture::rle8File(width, height, palettes[round % 2], stream);
    const auto decoded = fixture::decode(file);
    const auto expected = referenceRle8(file, width, height);
    ASSERT_EQ(decoded.ok, expected.ok) << "round " << round;
    if (decoded.ok) {
      ASSERT_EQ(decoded.rgb, expected.rgb) << "round " << round;
    }
  }
}

// Random streams over small images with exact-size buffers: whatever the
// commands, every pixel of a decoded image is set (the fill comes first) and
// nothing is touched outside the buffers (AddressSanitizer checks the latter).
// Indices above 3 read "palette entries" that overlap the stream itself,
// which lies inside the data.
TEST(BmpRle8, RandomStreamsStayInBounds) {
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;  // 32-bit linear congruential step
    return state >> 24;
  };
  for (int round = 0; round < 3000; ++round) {
    const int32_t width = 1 + next() % 7;
    const int32_t height = 1 + next() % 5;
    std::vector<uint8_t> stream(next() % 48);
    for (auto& byte : stream) {
      const uint32_t pick = next() % 8;
      // Mostly small values, so that commands, escapes and in-palette indices turn up.
      byte = static_cast<uint8_t>(pick < 6 ? next() % 6 : next());
    }
    const auto decoded = fixture::decode(fixture::rle8File(width, height, kPalette, stream));
    ASSERT_TRUE(decoded.valid);
    if (decoded.ok) {
      for (size_t i = 0; i < decoded.rgb.size(); i += 3) {
        ASSERT_FALSE(decoded.rgb[i] == 0xEE && decoded.rgb[i + 1] == 0xEE && decoded.rgb[i + 2] == 0xEE) << round;
      }
    }
  }
}

}  // namespace
