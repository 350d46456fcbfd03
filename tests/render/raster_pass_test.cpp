// The raster passes and the floor: both passes against the pixel rule written
// out, banded against direct, the horizon row, the row table's cache, the
// floor's MIP rows, the band layout, the "!" marker, and the passes' guards
// (small targets, missing floor texture, texture-less walls).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/platform/headless/headless_display.h"
#include "render/frame_pool.h"
#include "render/wall_columns.h"
#include "render_fixture.h"

namespace {

using rendertest::RenderTest;

class RasterPassTest : public RenderTest {
 protected:
  // A frame after one warm-up frame, so the row table is current and the
  // direct pass draws no marker.
  std::vector<uint32_t> steadyFrame() {
    renderView();
    return renderView();
  }
  std::vector<uint32_t> reference() {
    return rendertest::referenceScene(*game, back()->width, back()->height);
  }
  bool markerShown() {
    // The "!" is red text at (320, 0): some pixel near there holds 0xFF0000.
    const std::vector<uint32_t> p = pixelsOf(back());
    for (int y = 0; y < 16; ++y)
      for (int x = 318; x < 330; ++x)
        if (p[y * back()->width + x] == 0xFF0000u) return true;
    return false;
  }
};

struct Camera {
  float x, y, heading, eye;
};
const Camera kCameras[] = {
    {4000.0f, 4000.0f, 0.001f, 640.0f},     // the start
    {3500.0f, 3080.0f, 3.1415927f, 640.0f},  // a wall eight units ahead
    {9000.0f, 9500.0f, 2.2f, 2000.0f},       // above the walls
    {20000.0f, 6000.0f, 5.1f, 150.0f},       // low eye
    {15000.0f, 17000.0f, 4.0f, 900.0f},
};

TEST_F(RasterPassTest, BothPassesFollowThePixelRuleForEverySamplerAndMipMode) {
  // On every vector path the processor has: AVX2, SSE2 alone, plain code.
  rendertest::VectorPathBack pathBack;
  for (render::VectorPath path : rendertest::availableVectorPaths()) {
    render::setVectorPath(path);
    for (const Camera& c : kCameras) {
      for (int mip = 0; mip < 3; ++mip) {
        for (int mode = 0; mode < 4; ++mode) {
          for (bool banded : {false, true}) {
            game->posX = c.x;
            game->posY = c.y;
            game->heading = c.heading;
            game->eyeHeight = c.eye;
            game->mipMode = mip;
            game->bilinearMode = mode;
            game->extraBuffering = banded;
            const std::vector<uint32_t> frame = steadyFrame();
            ASSERT_EQ(frame, reference()) << "camera " << c.x << "," << c.y << " mip " << mip << " mode " << mode
                                          << " banded " << banded << " path " << render::vectorPathName(path);
          }
        }
      }
    }
  }
}

TEST_F(RasterPassTest, TheMaskFilterKeepsItsGeneralFormForMasksThatAreNotWholeBytes) {
  // 5-6-5 style masks on one wall texture: the whole-byte shortcut of mode 1
  // must not be taken for a frame that shows it.
  MipTexture& odd = *game->map.textureFor('1');
  odd.redMask = 0xF800;
  odd.greenMask = 0x7E0;
  odd.blueMask = 0x1F;
  game->bilinearMode = 1;
  for (bool banded : {false, true}) {
    game->extraBuffering = banded;
    const std::vector<uint32_t> frame = steadyFrame();
    ASSERT_EQ(frame, reference()) << banded;
  }
}

TEST_F(RasterPassTest, ABandPairThatFailedHalfwayIsMadeAgainOnTheNextFrame) {
  game->extraBuffering = true;
  // Room in video memory for one band only: the second creation fails.
  const int64_t bandBytes = 640 * 48 * 4;
  platform::headless::setVideoMemoryBudget(platform::headless::videoMemoryInUse() + bandBytes);
  back()->clear(0);
  game->map.castRays(back());
  EXPECT_FALSE(game->drawSceneBanded(back()));
  platform::headless::setVideoMemoryBudget(-1);
  // Both bands are created now and the frame is whole.
  const std::vector<uint32_t> banded = steadyFrame();
  ASSERT_NE(game->spareBandSurface, nullptr);
  EXPECT_NE(game->spareBandSurface->ddSurface, nullptr);
  game->extraBuffering = false;
  EXPECT_EQ(steadyFrame(), banded);
}

TEST_F(RasterPassTest, BandedAndDirectGiveTheSamePixelsAtEverySize) {
  const int sizes[][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {333, 17}};
  for (const auto& size : sizes) {
    setMode(size[0], size[1]);
    for (const Camera& c : kCameras) {
      game->posX = c.x;
      game->posY = c.y;
      game->heading = c.heading;
      game->eyeHeight = c.eye;
      game->extraBuffering = false;
      const std::vector<uint32_t> direct = steadyFrame();
      game->extraBuffering = true;
      ASSERT_EQ(steadyFrame(), direct) << size[0] << "x" << size[1];
    }
  }
}

TEST_F(RasterPassTest, AtTenTwentyFourBySevenSixtyEightElevenBandsOfSeventySixRowsCoverTheFrame) {
  setMode(1024, 768);
  // Eight units from a wall: the wall reaches above the screen, the first row is 0.
  game->posX = 3500.0f;
  game->posY = 3080.0f;
  game->heading = 3.1415927f;
  game->extraBuffering = true;
  // One thread alternates the pair of bands, copying each with a blit; the
  // pool gives each band a surface of its own and copies its rows itself.
  for (int threads : {1, 8}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    renderView();
    ASSERT_NE(game->bandSurface, nullptr);
    EXPECT_EQ(game->bandSurface->height, 76);
    EXPECT_EQ(game->spareBandSurface->height, 76);
    const uint64_t before = platform::headless::blitCount();
    back()->clear(0);
    game->renderView();
    if (threads == 1) {
      EXPECT_EQ(platform::headless::blitCount() - before, 11u);
    }
    // Rows 760..767 come from the eleventh band; all of them match the rule.
    const std::vector<uint32_t> frame = pixelsOf(back());
    EXPECT_EQ(frame, reference()) << threads << " threads";
    if (threads > 1) {
      const std::vector<KRVSurface*> bands = pooledBands();
      for (int b = 0; b < 11; ++b) EXPECT_TRUE(bandHolds(bands[static_cast<size_t>(b)], frame, b * 76)) << b;
    }
  }
  render::setDrawingThreads(render::defaultDrawingThreads());
}

TEST_F(RasterPassTest, TheHorizonRowIsOneColourWithWallsOnAndUntouchedWithWallsOff) {
  // The eye above the walls keeps them below the horizon, so row 240 is floor.
  game->eyeHeight = 2000.0f;
  const MipTexture& floor = game->floor->texture;
  for (int mip = 0; mip < 3; ++mip) {
    game->mipMode = mip;
    const std::vector<uint32_t> frame = steadyFrame();
    const uint32_t expected = mip == 0 ? floor.levels[0][0] : floor.levels[floor.levelCount - 1][0];
    for (int x = 0; x < 640; ++x) ASSERT_EQ(frame[240 * 640 + x], expected) << "mip " << mip << " x " << x;
  }
  game->wallsEnabled = 0;
  const std::vector<uint32_t> frame = steadyFrame();
  for (int x = 0; x < 640; ++x) ASSERT_EQ(frame[240 * 640 + x], 0u);
  for (int x = 0; x < 640; ++x) ASSERT_NE(frame[241 * 640 + x] | frame[300 * 640 + x], 0u);
}

TEST_F(RasterPassTest, TheRowTableIsRebuiltForANewEyeHeightButNotForAHeadingOrPosition) {
  game->extraBuffering = false;
  renderView();
  EXPECT_TRUE(markerShown());  // the first frame builds the table
  // A sentinel in the table survives exactly as long as the table is kept.
  game->rowTable[5].texScale = -123.0f;
  renderView();
  EXPECT_FALSE(markerShown());
  game->heading = 1.0f;
  game->posX = 5000.0f;
  game->posY = 5100.0f;
  renderView();
  EXPECT_FALSE(markerShown());
  EXPECT_EQ(game->rowTable[5].texScale, -123.0f);
  game->eyeHeight = 641.0f;
  renderView();
  EXPECT_TRUE(markerShown());
  EXPECT_NE(game->rowTable[5].texScale, -123.0f);
  EXPECT_EQ(game->rowTableEyeHeight, 641.0f);
  // The banded pass rebuilds too, without the marker.
  game->extraBuffering = true;
  game->eyeHeight = 642.0f;
  renderView();
  EXPECT_FALSE(markerShown());
  EXPECT_EQ(game->rowTableEyeHeight, 642.0f);
  // A new MIP mode or size rebuilds as well.
  game->extraBuffering = false;
  game->mipMode = 1;
  renderView();
  EXPECT_TRUE(markerShown());
}

TEST_F(RasterPassTest, FloorMipModeTwoUsesLevelZeroOnlyFromRow227AndModeOneFromRow80) {
  game->buildRowTable(back());
  for (int r = 1; r < 240; ++r) EXPECT_EQ(game->rowTable[r].level == 0, r >= 227) << r;
  EXPECT_EQ(game->rowTable[226].level, 1);
  EXPECT_EQ(game->rowTable[0].level, game->floor->texture.levelCount - 1);
  EXPECT_EQ(game->rowTable[0].texels, game->floor->texture.levels[game->floor->texture.levelCount - 1]);
  game->mipMode = 1;
  game->buildRowTable(back());
  for (int r = 1; r < 240; ++r) EXPECT_EQ(game->rowTable[r].level == 0, r >= 80) << r;
  game->mipMode = 0;
  game->buildRowTable(back());
  for (int r = 0; r < 240; ++r) EXPECT_EQ(game->rowTable[r].level, 0) << r;
  EXPECT_EQ(game->rowTableHeight, 480);
  EXPECT_EQ(game->rowTableWidth, 640);
}

TEST_F(RasterPassTest, WithoutUsableWallTexturesTheFloorShowsBelowTheHorizonAndNothingAbove) {
  game->map.textureFor('1')->release();
  game->map.textureFor('2')->release();
  rendertest::fillTexture(*game->map.textureFor('3'), 0, 0, [](int, int, int) { return 0xFFFFFFu; }, true);  // 1 x 1
  for (bool banded : {false, true}) {
    game->extraBuffering = banded;
    const std::vector<uint32_t> frame = steadyFrame();
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 640; ++x) ASSERT_EQ(frame[y * 640 + x], 0u) << x << "," << y;
    ASSERT_EQ(frame, reference());
    // Every pixel from the horizon down is floor.
    game->wallsEnabled = 0;
    renderView();
    game->wallsEnabled = 1;
  }
}

TEST_F(RasterPassTest, AFloorTextureWithoutLevelsIsNeverLookedUp) {
  game->floor->texture.release();
  for (int walls : {1, 0}) {
    for (bool banded : {false, true}) {
      game->wallsEnabled = walls;
      game->extraBuffering = banded;
      const std::vector<uint32_t> frame = steadyFrame();
      if (walls == 0) {
        for (uint32_t p : frame) ASSERT_EQ(p, 0u);
      } else {
        ASSERT_EQ(frame, reference());
      }
    }
  }
}

TEST_F(RasterPassTest, ATargetUnderTenRowsIsDrawnDirectlyByTheBandedPass) {
  for (int h : {1, 2, 9}) {
    setMode(64, h);
    game->extraBuffering = true;
    const std::vector<uint32_t> banded = steadyFrame();
    EXPECT_EQ(game->bandSurface, nullptr);
    EXPECT_EQ(banded, reference());
  }
}

TEST_F(RasterPassTest, TheWallsOffFloorMatchesTheWallsOnFloorAndToleratesHugeCameras) {
  game->wallsEnabled = 0;
  for (int mip = 0; mip < 3; ++mip) {
    game->mipMode = mip;
    const std::vector<uint32_t> floor = steadyFrame();
    // Walls on with no wall anywhere gives the same floor (minus the horizon)
    // up to the rounding of the two set-ups: one starts each row at its first
    // column, the other at its last.
    game->wallsEnabled = 1;
    for (int code : {'1', '2', '3'}) game->map.textures[code]->release();
    std::vector<uint32_t> withWalls = steadyFrame();
    for (int x = 0; x < 640; ++x) withWalls[240 * 640 + x] = 0;
    size_t differing = 0;
    for (size_t i = 0; i < floor.size(); ++i) differing += floor[i] != withWalls[i];
    EXPECT_LT(differing, floor.size() / 200) << mip;
    for (int x = 0; x < 640; ++x) EXPECT_NE(floor[479 * 640 + x], 0u);
    SetUp();
    game->wallsEnabled = 0;
  }
  // The eight-wide floor gives the same pixels as the plain one, at any
  // width (runs shorter than eight and ragged ends included).
  rendertest::VectorPathBack pathBack;
  for (int w : {640, 13, 7}) {
    setMode(w, 480);
    for (const Camera& c : kCameras) {
      game->posX = c.x;
      game->posY = c.y;
      game->heading = c.heading;
      game->eyeHeight = c.eye;
      render::setVectorPath(render::bestVectorPath());
      const std::vector<uint32_t> wide = steadyFrame();
      render::setVectorPath(render::VectorPath::kPlain);
      const std::vector<uint32_t> plain = steadyFrame();
      ASSERT_EQ(wide, plain) << w;
    }
  }
  setMode(640, 480);
  const float extremes[][3] = {{1e30f, -1e30f, 640.0f}, {4000.0f, 4000.0f, 3e38f}, {-3e38f, 3e38f, 1e20f}};
  for (const auto& e : extremes) {
    game->posX = e[0];
    game->posY = e[1];
    game->eyeHeight = e[2];
    for (int walls : {0, 1}) {
      game->wallsEnabled = walls;
      steadyFrame();
    }
  }
}

}  // namespace
