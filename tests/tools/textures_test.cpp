// The texture generator: four files in the promised encodings that the game
// loads at 256 x 256, the same bytes on every run, and walls and ground that
// tile without a visible seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/load_image.h"
#include "lib/platform/headless/headless_display.h"
#include "tests/lib/image/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

// Runs the texture generator and checks its files both as raw bytes and as decoded pictures. The
// fixture sets up a headless screen and runs the tool before each test, so a test body starts with
// the files in the "out" folder. Header and repeatability checks read the bytes through readAll
// and field32. loadPixels instead goes through KRVLoadImage and returns rows without padding,
// which the two difference functions need to index pixels as y * size + x.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

uint32_t field32(const std::vector<uint8_t>& bytes, size_t offset) {
  // Assembles four little-endian bytes; the caller must have checked that offset + 3 is inside the
  // file. The top byte is widened to unsigned first, because a value of 128 or more shifted by 24
  // does not fit an int.
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (uint32_t{bytes[offset + 3]} << 24);
}

// Mean channel difference between column a and column b (wrapping), over all rows.
double columnDifference(const std::vector<uint32_t>& pixels, int size, int a, int b) {
  double sum = 0;
  for (int y = 0; y < size; ++y) {
    const uint32_t p = pixels[y * size + a], q = pixels[y * size + b];
    // Only the three low bytes are compared. The casts to int come before the subtraction, so 10
    // against 20 gives -10 and not a huge unsigned number.
    for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255));
  }
  return sum / (3.0 * size);
}

double rowDifference(const std::vector<uint32_t>& pixels, int size, int a, int b) {
  // Same measure as for columns, with a and b as row numbers and the sum taken along x.
  double sum = 0;
  for (int x = 0; x < size; ++x) {
    const uint32_t p = pixels[a * size + x], q = pixels[b * size + x];
    for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255));
  }
  return sum / (3.0 * size);
}

class TextureGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetDisplay();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
    // screen or without the generated files.
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(nullptr, 0, 64, 64, 32));
    const auto run = fixture::runTool(VANTOREL_TEXTURES_TOOL, fixture::quoted(dir.file("out")), dir);
    ASSERT_EQ(run.status, 0) << run.output;
  }

  std::vector<uint32_t> loadPixels(const std::string& name) {
    KRVSurface* surface = KRVLoadImage(&screen, dir.file("out/" + name).c_str());
    EXPECT_NE(surface, nullptr) << errorSink.lastMessage();
    // An ASSERT cannot be used in a function that returns a value, so a failed load yields an
    // empty vector and the callers assert the size.
    if (surface == nullptr) return {};
    EXPECT_EQ(surface->width, 256);
    EXPECT_EQ(surface->height, 256);
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(surface->lock());
    for (int y = 0; y < surface->height; ++y) {
      // The pitch counts bytes and can exceed four times the width, so the row address is computed
      // in bytes before the cast, and only width pixels are copied.
      const auto* row = reinterpret_cast<const uint32_t*>(surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
      pixels.insert(pixels.end(), row, row + surface->width);
    }
    surface->unlock();
    delete surface;
    return pixels;
  }

  fixture::TempDir dir;
  KRVScreen screen;
};

TEST_F(TextureGenerator, WritesFourLoadableFilesInTheirEncodings) {
  struct Case {
    const char* name;
    uint16_t bitsPerPixel;
    uint32_t compression;
  };
  // In a BMP header compression 0 means plain pixels and 1 means run-length coding of 8-bit
  // pixels.
  const Case cases[] = {
      {"bricks_regular.bmp", 24, 0},
      {"bricks_graffity.bmp", 8, 1},
      {"bricks_copyright.bmp", 32, 0},
      {"ground.bmp", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = readAll(dir.file(std::string("out/") + c.name));
    // 54 bytes are the 14-byte file header plus the 40-byte info header; every header read below
    // stays inside them.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(field32(bytes, 14), 40u);
    EXPECT_EQ(bytes[28] | (bytes[29] << 8), c.bitsPerPixel);
    EXPECT_EQ(field32(bytes, 30), c.compression);
    if (c.bitsPerPixel == 8) {
      EXPECT_LE(field32(bytes, 46), 256u);
      // Pixel data must start right after the palette of four bytes per colour: 256 colours give
      // 54 + 1024 = 1078.
      EXPECT_EQ(field32(bytes, 10), 54u + 4 * field32(bytes, 46));
    }
    const std::vector<uint32_t> pixels = loadPixels(c.name);
    ASSERT_EQ(pixels.size(), 256u * 256u);
    // A picture, not a flat fill.
    EXPECT_GT(std::set<uint32_t>(pixels.begin(), pixels.end()).size(), 100u);
  }
}

TEST_F(TextureGenerator, SameBytesOnEveryRun) {
  const auto again = fixture::runTool(VANTOREL_TEXTURES_TOOL, fixture::quoted(dir.file("again")), dir);
  ASSERT_EQ(again.status, 0);
  for (const char* name : {"bricks_regular.bmp", "bricks_graffity.bmp", "bricks_copyright.bmp", "ground.bmp"}) {
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files byte by byte.
    EXPECT_TRUE(readAll(dir.file(std::string("out/") + name)) == readAll(dir.file(std::string("again/") + name)))
        << name;
  }
}

TEST_F(TextureGenerator, GroundAndBricksTileWithoutSeam) {
  for (const char* name : {"ground.bmp", "bricks_regular.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint32_t> pixels = loadPixels(name);
    ASSERT_EQ(pixels.size(), 256u * 256u);
    double across = 0, down = 0;
    // 256 columns have 255 inner neighbour pairs, 0-1 up to 254-255. The wrapping pair 255-0 is
    // left out, since it is the one measured against this average.
    for (int i = 0; i < 255; ++i) {
      across += columnDifference(pixels, 256, i, i + 1);
      down += rowDifference(pixels, 256, i, i + 1);
    }
    across /= 255;
    down /= 255;
    // The step from the last column to the first is no larger than a
    // typical step between neighbours inside the image.
    EXPECT_LT(columnDifference(pixels, 256, 255, 0), 1.5 * across);
    // The vertical wrap is required of the ground only; the bricks are checked from side to side.
    if (std::string(name) == "ground.bmp") {
      EXPECT_LT(rowDifference(pixels, 256, 255, 0), 1.5 * down);
    }
  }
}

}  // namespace
