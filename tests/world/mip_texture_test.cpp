// MIP textures: power-of-two crops, the rounded box filter, the darkened
// copies, reloading, refusals, and which textures a wall may sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/platform/headless/headless_display.h"
#include "tests/world/world_fixture.h"
#include "world/mip_texture.h"

namespace {

using worldtest::Rgb;

class MipTextureTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    // The base set-up comes first and the mode next, so that the texture is handed a screen which
    // already has its pixel format.
    WorldTest::SetUp();
    setMode(640, 480);
    texture.setScreen(&screen);
  }

  // A texture from a small image given as rows of colours, top row first.
  std::string image(const std::string& name, const std::vector<std::vector<Rgb>>& rows) {
    // The width is taken from the first row, so there must be at least one row and all rows must
    // be equally long. The callback indexes the row first and then the column.
    return bmp(name, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
               [&rows](int x, int y) { return rows[y][x]; });
  }

  static Rgb grey(uint8_t v) { return Rgb{v, v, v}; }

  MipTexture texture;
};

// Each channel depends on the position in its own way, so a swapped axis, a wrong row length or a
// mixed-up channel changes the pixels. Values wrap to a byte: x = 40, y = 0 gives red 280 - 256 =
// 24.
auto pattern = [](int x, int y) {
  return Rgb{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x ^ (y << 2))};
};

TEST_F(MipTextureTest, EmptyAfterConstruction) {
  MipTexture fresh;
  EXPECT_EQ(fresh.width, 0);
  EXPECT_EQ(fresh.height, 0);
  EXPECT_EQ(fresh.levels, nullptr);
  EXPECT_EQ(fresh.shadedLevels, nullptr);
  EXPECT_EQ(fresh.screen, nullptr);
  EXPECT_EQ(fresh.levelCount, 0);
  // An empty texture is not an error for the shading step: it returns 0 and allocates no levels.
  EXPECT_EQ(fresh.buildShadedLevels(0.82f), 0);  // nothing to darken
  EXPECT_EQ(fresh.levels, nullptr);
}

TEST_F(MipTextureTest, PowerOfTwoSizesAndLevelCounts) {
  struct Case {
    int imageWidth, imageHeight;
    int width, height, widthLog2, heightLog2, levels;
  };
  // Each side is cut down to a power of two on its own, and the shorter one sets the level count,
  // its log2 plus one. So 256 x 64 has 6 + 1 = 7 levels, ending at 4 x 1, and 1 x 5 becomes 1 x 4
  // with a single level.
  const Case cases[] = {
      {300, 200, 256, 128, 8, 7, 8},
      {256, 64, 256, 64, 8, 6, 7},
      {1, 5, 1, 4, 0, 2, 1},
      {1, 1, 1, 1, 0, 0, 1},
      {7, 1, 4, 1, 2, 0, 1},
      {16, 16, 16, 16, 4, 4, 5},
  };
  // One texture takes all the images in turn, so each load after the first must also replace the
  // sizes and tables of the one before.
  for (const Case& c : cases) {
    const std::string path = bmp("image.bmp", c.imageWidth, c.imageHeight, pattern);
    ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
    EXPECT_EQ(texture.width, c.width) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(texture.height, c.height) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(texture.widthLog2, c.widthLog2) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(texture.heightLog2, c.heightLog2) << c.imageWidth << "x" << c.imageHeight;
    EXPECT_EQ(texture.levelCount, c.levels) << c.imageWidth << "x" << c.imageHeight;
    ASSERT_NE(texture.levels, nullptr);
    // Both sets share one pointer table: the plain levels fill the first half and the darkened
    // ones start at levelCount. Code that walks all the entries relies on this layout.
    EXPECT_EQ(texture.shadedLevels, texture.levels + c.levels);
    for (int k = 0; k < c.levels; ++k) EXPECT_NE(texture.levels[k], nullptr) << k;
    // Loading leaves the darkened half null until buildShadedLevels fills it.
    for (int k = 0; k < c.levels; ++k) EXPECT_EQ(texture.shadedLevels[k], nullptr) << k;
  }
}

TEST_F(MipTextureTest, CropKeepsTheTopLeftPixels) {
  const std::string path = bmp("image.bmp", 300, 200, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 256; ++x) {
      // The shift by 8 is the row length of 256, the cropped width, not the 300 of the image.
      ASSERT_EQ(texture.levels[0][(y << 8) + x], pack(pattern(x, y))) << x << "," << y;
    }
  }
}

TEST_F(MipTextureTest, BoxFilterRoundsEachChannel) {
  // Red carries the case, green and blue other values, so that a carry or a
  // mix between channels shows.
  struct Case {
    uint8_t a, b, c, d;
    uint8_t average;
  };
  // The filter adds 2 before dividing by 4, so halves round up: 1 + 1 + 0 + 0 gives 4 / 4 = 1,
  // while a lone 1 gives 3 / 4 = 0. For 10, 20, 30 and 41 it is 103 / 4 = 25.
  const Case cases[] = {
      {1, 1, 1, 0, 1}, {1, 1, 0, 0, 1}, {1, 0, 0, 0, 0}, {255, 255, 255, 255, 255},
      {255, 255, 255, 254, 255}, {0, 0, 0, 2, 1}, {10, 20, 30, 41, 25},
  };
  for (const Case& c : cases) {
    const std::string path = image("quad.bmp", {{{c.a, 255, 0}, {c.b, 255, 0}}, {{c.c, 255, 1}, {c.d, 254, 1}}});
    ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
    ASSERT_EQ(texture.levelCount, 2);
    // green (255 + 255 + 255 + 254 + 2) / 4 = 255, blue (0 + 0 + 1 + 1 + 2) / 4 = 1
    EXPECT_EQ(texture.levels[1][0], pack({c.average, 255, 1}))
        << int{c.a} << " " << int{c.b} << " " << int{c.c} << " " << int{c.d};
  }
}

TEST_F(MipTextureTest, EveryLevelAveragesTheOneBefore) {
  const std::string path = bmp("image.bmp", 16, 8, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
  ASSERT_EQ(texture.levelCount, 4);  // 16 x 8, 8 x 4, 4 x 2, 2 x 1
  const uint32_t masks[3] = {texture.redMask, texture.greenMask, texture.blueMask};
  const int shifts[3] = {screen.pixelFormat->redShift, screen.pixelFormat->greenShift, screen.pixelFormat->blueShift};
  // The expected pixels are worked out again channel by channel from the level before, not from
  // level 0. The rounding adds up from level to level, so averaging a larger block of level 0
  // could give other values.
  for (int k = 1; k < texture.levelCount; ++k) {
    const int w = texture.width >> k;
    const int h = texture.height >> k;
    const int sw = texture.width >> (k - 1);
    const uint32_t* src = texture.levels[k - 1];
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t expected = 0;
        for (int ch = 0; ch < 3; ++ch) {
          uint32_t sum = 0;
          for (int dy = 0; dy < 2; ++dy) {
            // The source row is twice as wide as the row being made, hence sw. Shifting down
            // before adding keeps each sum, at most 4 * 255, out of the neighbouring channel.
            for (int dx = 0; dx < 2; ++dx) sum += (src[(2 * y + dy) * sw + 2 * x + dx] >> shifts[ch]) & 0xFF;
          }
          expected |= ((sum + 2) / 4) << shifts[ch];
        }
        EXPECT_EQ(texture.levels[k][y * w + x], expected) << "level " << k << " " << x << "," << y;
        // Bits that belong to no channel must stay zero in the averaged levels.
        EXPECT_EQ(texture.levels[k][y * w + x] & ~(masks[0] | masks[1] | masks[2]), 0u);
      }
    }
  }
}

TEST_F(MipTextureTest, ShadedLevelsScaleBy209Over256) {
  const std::string path =
      image("shade.bmp", {{grey(255), grey(100)}, {Rgb{255, 100, 0}, Rgb{1, 2, 3}}});
  ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
  // The factor becomes a whole number of 256ths: 0.82 * 256 = 209.92 is cut to 209. Then 255 * 209
  // / 256 gives 208 and 100 gives 81, rounded down, and a channel value of 1 falls to 0.
  EXPECT_EQ(texture.buildShadedLevels(0.82f), 0);
  ASSERT_NE(texture.shadedLevels[0], nullptr);
  ASSERT_NE(texture.shadedLevels[1], nullptr);
  const uint32_t* shaded = texture.shadedLevels[0];
  EXPECT_EQ(shaded[0], pack(grey(208)));
  EXPECT_EQ(shaded[1], pack(grey(81)));
  EXPECT_EQ(shaded[2], pack({208, 81, 0}));
  EXPECT_EQ(shaded[3], pack({0, 1, 2}));
  // The darkened 1 x 1 level comes from the plain one, not from the shaded 2 x 2.
  const uint32_t plain = texture.levels[1][0];
  uint32_t expected = 0;
  // The channel is scaled in place. The last mask drops the fraction that the shift pushes into
  // the channel below, which would otherwise be added to that channel.
  for (uint32_t mask : {texture.redMask, texture.greenMask, texture.blueMask}) expected += ((plain & mask) * 209 >> 8) & mask;
  EXPECT_EQ(texture.shadedLevels[1][0], expected);
}

TEST_F(MipTextureTest, RowPairsHoldEachTexelBesideTheOneBelowInBothSets) {
  const std::string path = bmp("image.bmp", 8, 8, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
  EXPECT_EQ(texture.rowPairs, nullptr);  // a floor texture never gets them
  texture.buildShadedLevels(0.82f);
  ASSERT_NE(texture.rowPairs, nullptr);
  // The 8 x 8 image has four levels, so there are eight entries. Entry 5 is the darkened 4 x 4
  // level: 5 % 4 = 1 and 8 >> 1 = 4. Reading levels past levelCount works because the darkened
  // half follows it in the same table.
  for (int entry = 0; entry < 2 * texture.levelCount; ++entry) {
    const int k = entry % texture.levelCount;
    const int side = 8 >> k;
    const uint32_t* level = texture.levels[entry];
    const uint32_t* pairs = texture.rowPairs[entry];
    ASSERT_NE(pairs, nullptr) << entry;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // The last row has nothing below it and is paired with itself; it does not wrap round to
        // the top.
        const int below = y + 1 < side ? y + 1 : y;
        // Two values are stored for each texel. In the 8 x 8 level, texel (3, 2) is at 2 * (2 * 8
        // + 3) = 38, and its neighbour from row 3 is at 39.
        ASSERT_EQ(pairs[2 * (y * side + x)], level[y * side + x]) << entry << " " << x << "," << y;
        ASSERT_EQ(pairs[2 * (y * side + x) + 1], level[below * side + x]) << entry << " " << x << "," << y;
      }
  }
  // Shading again rebuilds them from the new darkened levels.
  texture.buildShadedLevels(1.0f);
  // A factor of 1.0 leaves colours unchanged, so the first darkened pair has to start with the
  // plain texel. Pairs kept from the 0.82 pass would be darker.
  EXPECT_EQ(texture.rowPairs[texture.levelCount][0], texture.levels[0][0]);
  // A new load and a release leave none behind (AddressSanitizer checks the frees).
  ASSERT_EQ(texture.load(path.c_str()), 0);
  EXPECT_EQ(texture.rowPairs, nullptr);
  texture.buildShadedLevels(0.82f);
  texture.release();
  EXPECT_EQ(texture.rowPairs, nullptr);
}

TEST_F(MipTextureTest, ShadingClearsBitsOutsideTheMasks) {
  const std::string path = image("one.bmp", {{grey(255), grey(255)}, {grey(255), grey(255)}});
  ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
  const uint32_t channels = texture.redMask | texture.greenMask | texture.blueMask;
  // Stray bits are put into one texel by hand, since the loader and the filter would not leave
  // them there.
  texture.levels[0][0] |= ~channels;
  texture.buildShadedLevels(0.82f);
  EXPECT_EQ(texture.shadedLevels[0][0], pack(grey(208)));
}

TEST_F(MipTextureTest, ShadingTwiceKeepsOneCopy) {
  const std::string path = bmp("image.bmp", 4, 4, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0) << lastMessage();
  texture.buildShadedLevels(0.5f);
  texture.buildShadedLevels(1.0f);  // the first copies are freed (AddressSanitizer)
  // Texel 5 is (1, 1). It equals the plain one because the second pass starts from the plain
  // levels again; working on the halved copy would have kept it dark.
  EXPECT_EQ(texture.shadedLevels[0][5], texture.levels[0][5]);
}

TEST_F(MipTextureTest, SecondLoadLeavesNoTraceOfTheFirst) {
  const std::string first = bmp("first.bmp", 32, 32, [](int, int) { return Rgb{250, 10, 10}; });
  const std::string second = bmp("second.bmp", 4, 2, [](int x, int) { return grey(static_cast<uint8_t>(x * 50)); });
  ASSERT_EQ(texture.load(first.c_str()), 0);
  texture.buildShadedLevels(0.82f);
  // The first image had six levels and a darkened set, the second has two levels, so a stale size,
  // count or pointer would show below.
  ASSERT_EQ(texture.load(second.c_str()), 0) << lastMessage();
  EXPECT_EQ(texture.width, 4);
  EXPECT_EQ(texture.height, 2);
  EXPECT_EQ(texture.widthLog2, 2);
  EXPECT_EQ(texture.heightLog2, 1);
  EXPECT_EQ(texture.levelCount, 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(texture.shadedLevels[k], nullptr) << k;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(texture.levels[0][y * 4 + x], pack(grey(static_cast<uint8_t>(x * 50))));
  }
  // The greys are 0, 50, 100 and 150 in both rows, so the averages are (0 + 50 + 0 + 50 + 2) / 4 =
  // 25 and (100 + 150 + 100 + 150 + 2) / 4 = 125.
  EXPECT_EQ(texture.levels[1][0], pack(grey(25)));
  EXPECT_EQ(texture.levels[1][1], pack(grey(125)));
}

TEST_F(MipTextureTest, FailedLoadKeepsThePreviousContent) {
  const std::string path = bmp("image.bmp", 8, 8, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0);
  const std::string missing = (folder / "missing.bmp").string();
  // A file that cannot be opened is refused before the old levels are given up, so the texture
  // stays usable. Index 9 below is texel (1, 1) of the 8-wide level.
  EXPECT_EQ(texture.load(missing.c_str()), -1);
  EXPECT_EQ(lastMessage(), "Could not open file : " + missing);
  EXPECT_EQ(texture.width, 8);
  EXPECT_EQ(texture.levelCount, 4);
  EXPECT_EQ(texture.levels[0][9], pack(pattern(1, 1)));
}

TEST_F(MipTextureTest, LockFailureLeavesTheTextureEmpty) {
  const std::string path = bmp("image.bmp", 8, 8, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0);
  // The loader's own fill of the image locks first; both locks fail.
  ASSERT_TRUE(platform::headless::failNext("lock"));
  // Each call arms one failure, so two are needed to reach the texture's own lock. By then the old
  // content is gone, unlike after a file that cannot be opened, and the result is an empty
  // texture, not the former image.
  ASSERT_TRUE(platform::headless::failNext("lock"));
  EXPECT_EQ(texture.load(path.c_str()), -1);
  EXPECT_EQ(lastMessage(), "Could not lock the surface");
  EXPECT_EQ(texture.levels, nullptr);
  EXPECT_EQ(texture.shadedLevels, nullptr);
  EXPECT_EQ(texture.levelCount, 0);
  EXPECT_EQ(texture.width, 0);
  EXPECT_EQ(texture.height, 0);
  EXPECT_FALSE(texture.usableAsWall());
}

TEST_F(MipTextureTest, SixteenBitImageSurfacesAreRefused) {
  const std::string path = bmp("image.bmp", 8, 8, pattern);
  // The mode is changed before the new texture gets its screen, so the image surface takes 16 bits
  // per pixel. The levels are read as 32-bit values, which is why the load refuses.
  setMode(640, 480, 16);
  MipTexture fresh;
  fresh.setScreen(&screen);
  EXPECT_EQ(fresh.load(path.c_str()), -1);
  EXPECT_EQ(lastMessage(), "Texture images must have 32 bits per pixel : 16");
  EXPECT_EQ(fresh.levels, nullptr);
  EXPECT_EQ(fresh.levelCount, 0);
  // Shading after the refused load has nothing to work on and must not make the texture look
  // usable.
  fresh.buildShadedLevels(0.82f);
  EXPECT_FALSE(fresh.usableAsWall());
}

TEST_F(MipTextureTest, ReleaseKeepsScreenAndMasks) {
  const std::string path = bmp("image.bmp", 8, 4, pattern);
  ASSERT_EQ(texture.load(path.c_str()), 0);
  texture.buildShadedLevels(0.82f);
  const uint32_t red = texture.redMask;
  EXPECT_NE(red, 0u);
  // Release drops the pixels and sizes but not the link to the screen, so the texture can be
  // loaded again without another setScreen.
  EXPECT_EQ(texture.release(), 0);
  EXPECT_EQ(texture.levels, nullptr);
  EXPECT_EQ(texture.shadedLevels, nullptr);
  EXPECT_EQ(texture.levelCount, 0);
  EXPECT_EQ(texture.width, 0);
  EXPECT_EQ(texture.height, 0);
  EXPECT_EQ(texture.widthLog2, 0);
  EXPECT_EQ(texture.heightLog2, 0);
  EXPECT_EQ(texture.screen, &screen);
  EXPECT_EQ(texture.redMask, red);
  EXPECT_EQ(texture.release(), 0);  // twice is harmless
}

TEST_F(MipTextureTest, UsableAsWall) {
  struct Case {
    const char* what;
    int width, height;
    bool shaded;
    bool usable;
  };
  // A wall needs three things at once: equal sides, at least two levels and the darkened set. The
  // 8 x 4 image has three levels and shading and fails on shape alone; the 4 x 4 one lacks just
  // the shading.
  const Case cases[] = {
      {"1 x 1: no level above 1 x 1", 1, 1, true, false},
      {"2 x 2 with shaded levels", 2, 2, true, true},
      {"64 x 64 with shaded levels", 64, 64, true, true},
      {"4 x 4 without shaded levels", 4, 4, false, false},
      {"8 x 4: not square", 8, 4, true, false},
      {"1 x 8: one level", 1, 8, true, false},
  };
  for (const Case& c : cases) {
    // A new texture for each case keeps darkened levels from an earlier case out of the unshaded
    // one.
    MipTexture t;
    t.setScreen(&screen);
    const std::string path = bmp("image.bmp", c.width, c.height, pattern);
    ASSERT_EQ(t.load(path.c_str()), 0) << c.what;
    if (c.shaded) t.buildShadedLevels(0.82f);
    EXPECT_EQ(t.usableAsWall(), c.usable) << c.what;
  }
  MipTexture empty;
  EXPECT_FALSE(empty.usableAsWall());
  empty.buildShadedLevels(0.82f);
  EXPECT_FALSE(empty.usableAsWall());
}

}  // namespace
