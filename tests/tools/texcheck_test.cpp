// The texture checker: one line per file with the MIP texture it makes, the
// error sink's message for a file that does not load, the exit status, and
// the decoded image as a PPM.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/lib/image/temp_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace {

using fixture::quoted;

std::vector<uint8_t> gradient(int width, int height) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb.push_back(static_cast<uint8_t>(x * 2));
      rgb.push_back(static_cast<uint8_t>(y * 5));
      rgb.push_back(static_cast<uint8_t>(x + y));
    }
  }
  return rgb;
}

TEST(TexCheck, LinesForWallAndFloorImagesAndErrors) {
  fixture::TempDir dir;
  const std::string wall = dir.file("wall.bmp");
  const std::string ground = dir.file("ground.bmp");
  const std::string bad = dir.file("bad.bmp");
  const std::string missing = dir.file("missing.bmp");
  ASSERT_TRUE(bmpw::writeFile(wall, bmpw::encode24(100, 40, gradient(100, 40))));
  ASSERT_TRUE(bmpw::writeFile(ground, bmpw::encode24(100, 40, gradient(100, 40))));
  std::vector<uint8_t> topDown = bmpw::encode24(2, 2, gradient(2, 2));
  bmpw::put32(topDown, 22, static_cast<uint32_t>(-2));
  ASSERT_TRUE(bmpw::writeFile(bad, topDown));

  const auto good = fixture::runTool(VANTOREL_TEXCHECK_TOOL, quoted(wall) + " " + quoted(ground), dir);
  EXPECT_EQ(good.status, 0);
  // A wall is cropped to a square of the smaller power of two; the floor
  // keeps a power of two per side. Levels: min(log2 w, log2 h) + 1.
  EXPECT_EQ(good.output, wall + ": 100x40, texture 32x32, 6 levels\n" + ground + ": 100x40, texture 64x32, 6 levels\n");

  const auto mixed = fixture::runTool(VANTOREL_TEXCHECK_TOOL, quoted(wall) + " " + quoted(missing) + " " + quoted(bad), dir);
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.output, wall + ": 100x40, texture 32x32, 6 levels\n" + missing +
                              ": error: Could not open file : " + missing + "\n" + bad + ": error: Bad image file\n");
}

TEST(TexCheck, PpmHoldsTheWholeDecodedImage) {
  fixture::TempDir dir;
  const std::string image = dir.file("odd.bmp");
  const std::string ppm = dir.file("odd.ppm");
  const std::vector<uint8_t> rgb = gradient(5, 3);
  ASSERT_TRUE(bmpw::writeFile(image, bmpw::encode24(5, 3, rgb)));
  const auto run = fixture::runTool(VANTOREL_TEXCHECK_TOOL, "--ppm " + quoted(ppm) + " " + quoted(image), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, image + ": 5x3, texture 2x2, 2 levels\n") << "the wall crop does not touch the PPM";

  std::ifstream stream(ppm, std::ios::binary);
  const std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const std::string header = "P6\n5 3\n255\n";
  ASSERT_EQ(contents.substr(0, header.size()), header);
  EXPECT_EQ(std::vector<uint8_t>(contents.begin() + static_cast<std::ptrdiff_t>(header.size()), contents.end()), rgb);
}

TEST(TexCheck, UsageErrors) {
  fixture::TempDir dir;
  EXPECT_EQ(fixture::runTool(VANTOREL_TEXCHECK_TOOL, "", dir).status, 2);
  EXPECT_EQ(fixture::runTool(VANTOREL_TEXCHECK_TOOL, "--ppm out.ppm a.bmp b.bmp", dir).status, 2);
  EXPECT_EQ(fixture::runTool(VANTOREL_TEXCHECK_TOOL, "--ppm", dir).status, 2);
}

}  // namespace
