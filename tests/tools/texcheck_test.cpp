// The texture checker: one line per file with the MIP texture it makes and
// whether a wall can use it, the error sink's message for a file that does
// not load (FIFOs and directories included, without blocking), the exit
// status, the decoded image as a PPM, and its options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/lib/image/fifo.h"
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
  EXPECT_EQ(good.output, wall + ": 100x40, texture 32x32, 6 levels, usable as a wall\n" + ground +
                             ": 100x40, texture 64x32, 6 levels, floor\n");

  const auto mixed = fixture::runTool(VANTOREL_TEXCHECK_TOOL, quoted(wall) + " " + quoted(missing) + " " + quoted(bad), dir);
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.output, wall + ": 100x40, texture 32x32, 6 levels, usable as a wall\n" + missing +
                              ": error: Could not open file : " + missing + ": No such file or directory\n" + bad + ": error: Bad image file\n");
}

TEST(TexCheck, PpmHoldsTheWholeDecodedImage) {
  fixture::TempDir dir;
  const std::string image = dir.file("odd.bmp");
  const std::string ppm = dir.file("odd.ppm");
  const std::vector<uint8_t> rgb = gradient(5, 3);
  ASSERT_TRUE(bmpw::writeFile(image, bmpw::encode24(5, 3, rgb)));
  const auto run = fixture::runTool(VANTOREL_TEXCHECK_TOOL, "--ppm " + quoted(ppm) + " " + quoted(image), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, image + ": 5x3, texture 2x2, 2 levels, usable as a wall\n")
      << "the wall crop does not touch the PPM";

  std::ifstream stream(ppm, std::ios::binary);
  const std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const std::string header = "P6\n5 3\n255\n";
  ASSERT_EQ(contents.substr(0, header.size()), header);
  EXPECT_EQ(std::vector<uint8_t>(contents.begin() + static_cast<std::ptrdiff_t>(header.size()), contents.end()), rgb);
}

TEST(TexCheck, SaysWhenAWallCannotUseTheTexture) {
  // A wall needs a square texture with a level above 1 x 1; the tool still
  // ends with 0, since the files did load.
  fixture::TempDir dir;
  const std::string dot = dir.file("dot.bmp");
  const std::string strip = dir.file("strip.bmp");
  ASSERT_TRUE(bmpw::writeFile(dot, bmpw::encode24(1, 1, gradient(1, 1))));
  ASSERT_TRUE(bmpw::writeFile(strip, bmpw::encode24(1, 256, gradient(1, 256))));
  const auto run = fixture::runTool(VANTOREL_TEXCHECK_TOOL, quoted(dot) + " " + quoted(strip), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, dot + ": 1x1, texture 1x1, 1 levels, not usable as a wall\n" + strip +
                            ": 1x256, texture 1x1, 1 levels, not usable as a wall\n");
}

TEST(TexCheck, RefusesFifosAndDirectoriesWithoutBlocking) {
  fixture::TempDir dir;
  const std::string fifo = dir.file("bricks_regular.bmp");
  ASSERT_TRUE(fixture::makeFifo(fifo));
  std::filesystem::create_directory(dir.file("folder.bmp"));
  // timeout(1) ends a run that blocks, with status 124.
  const auto run = fixture::runTool("timeout", "20 " + quoted(VANTOREL_TEXCHECK_TOOL) + " " + quoted(fifo) + " " +
                                                   quoted(dir.file("folder.bmp")), dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, fifo + ": error: Could not open file : " + fifo + ": not a regular file\n" +
                            dir.file("folder.bmp") + ": error: Could not open file : " + dir.file("folder.bmp") +
                            ": Is a directory\n");
}

// A run from inside dir, with stdout and stderr caught apart.
struct Streams {
  int status = -1;
  std::string out;
  std::string err;
};

Streams runWithStreams(const std::string& arguments, const fixture::TempDir& dir) {
  const std::string out = dir.file("stdout.txt");
  const std::string err = dir.file("stderr.txt");
  const int raw = std::system(("cd " + quoted(dir.path().string()) + " && " + quoted(VANTOREL_TEXCHECK_TOOL) + " " +
                               arguments + " >" + quoted(out) + " 2>" + quoted(err))
                                  .c_str());
  auto read = [](const std::string& path) {
    std::ifstream stream(path);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  };
  return {raw == -1 ? -1 : (raw >> 8) & 0xFF, read(out), read(err)};
}

TEST(TexCheck, HelpAndUsageErrors) {
  fixture::TempDir dir;
  const Streams help = runWithStreams("--help", dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: ", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--ppm OUT"), std::string::npos);
  EXPECT_EQ(help.err, "");

  struct Case {
    const char* arguments;
    const char* named;  // what the one line of the reason must name
  };
  const Case cases[] = {
      {"--bogus a.bmp", "--bogus"},
      {"a.bmp -x", "-x"},
      {"", "no image file"},
      {"--ppm", "--ppm"},
      {"--ppm out.ppm a.bmp b.bmp", "--ppm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Streams run = runWithStreams(c.arguments, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

TEST(TexCheck, DoubleDashEndsTheOptions) {
  fixture::TempDir dir;
  ASSERT_TRUE(bmpw::writeFile(dir.file("--help"), bmpw::encode24(4, 4, gradient(4, 4))));
  const Streams run = runWithStreams("-- --help --bogus", dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "--help: 4x4, texture 4x4, 3 levels, usable as a wall\n"
                     "--bogus: error: Could not open file : --bogus: No such file or directory\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
