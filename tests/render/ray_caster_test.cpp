// The ray caster: directions of the columns, rays along the axes, the corner
// tie, wall spans for high eyes and near walls, the per-column tables on a
// width change, texture-less walls, and the faults of extreme cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "render_fixture.h"

namespace {

using rendertest::RenderTest;

class RayCasterTest : public RenderTest {
 protected:
  const ColumnHit& centreHit() { return game->map.columnHits[back()->width / 2]; }
  void cast() {
    game->viewWidth = static_cast<float>(back()->width);
    ASSERT_TRUE(game->map.castRays(back()));
    ASSERT_EQ(game->map.columnCount, back()->width);
  }
  // A small level of our own (the map reads its layout through the pointer).
  void useLayout(const char* layout, int w, int h) {
    game->map.layout = layout;
    game->map.width = w;
    game->map.height = h;
  }
};

TEST_F(RayCasterTest, AtTheStartTheCentreColumnLooksAlongPlusYAtTheSouthWall) {
  cast();
  EXPECT_EQ(game->map.columnRays[320].angleOffset, 1.5707964f);
  EXPECT_EQ(game->map.columnRays[320].distanceFactor, 640.0f);
  EXPECT_FLOAT_EQ(game->map.columnRays[0].angleOffset, 1.5707964f - std::atan(-320.0f / 640.0f));
  const ColumnHit& hit = centreHit();
  // Straight along +y from (4000, 4000): column 3 of row 19, code '3'.
  ASSERT_EQ(hit.texture, game->map.textureFor('3'));
  EXPECT_EQ(hit.side, 1);
  const double dist = 19456.0 - 4000.0;
  const double s = 640.0 / dist;
  EXPECT_NEAR(hit.bottom, 240 + s * 640.0, 1.0);
  EXPECT_NEAR(hit.top, (240 - s * 384.0) * 256, 4.0);
  // x at the wall is about 4000 - 0.001 * 15456 = 3984.5, 912.5 into the cell.
  EXPECT_NEAR(hit.u / 4294967296.0, 912.5 / 1024.0, 0.001);
  EXPECT_NEAR(hit.vStep, 4294967296.0 / (s * 1024.0), 2000.0);
}

TEST_F(RayCasterTest, ARayAlongTheXAxisMeetsNoHorizontalLineAndStillFindsItsWall) {
  // Heading -pi/2 makes the centre ray's angle exactly 0: tan 0 = 0, the
  // cotangent infinite.
  game->heading = -1.5707964f;
  cast();
  const ColumnHit& hit = centreHit();
  // Along +x from (4000, 4000) in row 3: column 19 is the first wall.
  ASSERT_EQ(hit.texture, game->map.textureFor('1'));
  EXPECT_EQ(hit.side, 0);
  const double s = 640.0 / (19456.0 - 4000.0);
  EXPECT_NEAR(hit.bottom, 240 + s * 640.0, 1.0);
  // Measured from the far corner: 1024 - (4000 - 3072) = 96.
  EXPECT_EQ(hit.u, 96u << 22);
}

TEST_F(RayCasterTest, ARayAlongTheYAxisLeavesTheGridAtItsFirstVerticalCrossing) {
  // Heading 0: the centre ray's angle is pi/2 as a float, its tangent huge.
  game->heading = 0.0f;
  cast();
  const ColumnHit& hit = centreHit();
  ASSERT_EQ(hit.texture, game->map.textureFor('3'));
  EXPECT_EQ(hit.side, 1);  // the horizontal pass found it
  EXPECT_NEAR(hit.u / 4294967296.0, (4000.0 - 3072.0) / 1024.0, 1e-4);
}

TEST_F(RayCasterTest, AtACellCornerTheHorizontalCrossingWins) {
  static const char kLayout[] =
      "    "
      " 1  "
      "    "
      "    ";
  useLayout(kLayout, 4, 4);
  game->posX = 512.0f;
  game->posY = 512.0f;
  // A centre ray with tangent exactly 1 meets the corner (1024, 1024): the
  // vertical line x = 1024 and the horizontal line y = 1024 at the same
  // squared distance 2 * 512^2.
  float heading = 0.7853982f - 1.5707964f;
  for (int i = 0; i < 64 && std::tan(1.5707964f + heading) != 1.0f; ++i)
    heading = std::nextafter(heading, i % 2 ? 1.0f : -1.0f);
  ASSERT_EQ(std::tan(1.5707964f + heading), 1.0f);
  game->heading = heading;
  cast();
  const ColumnHit& hit = centreHit();
  ASSERT_EQ(hit.texture, game->map.textureFor('1'));
  EXPECT_EQ(hit.side, 1);  // the vertical hit would be side 0
  EXPECT_EQ(hit.u, 0u);
}

TEST_F(RayCasterTest, AnOffsetOfOneWholeCellWrapsToUZero) {
  // Along +x with the eye on the line y = 3072: the vertical hit is 0 into
  // its cell, measured from the far corner 1024, which is 2^32: kept as 0.
  game->heading = -1.5707964f;
  game->posY = 3072.0f;
  cast();
  ASSERT_NE(centreHit().texture, nullptr);
  EXPECT_EQ(centreHit().side, 0);
  EXPECT_EQ(centreHit().u, 0u);
}

TEST_F(RayCasterTest, WithTheEyeAboveTheWallsEveryTopLiesBelowTheHorizon) {
  game->eyeHeight = 2000.0f;
  cast();
  for (int x = 0; x < 640; ++x) {
    const ColumnHit& hit = game->map.columnHits[x];
    ASSERT_NE(hit.texture, nullptr) << x;
    EXPECT_GT(hit.top, 240 * 256) << x;
    EXPECT_GT(hit.bottom, hit.top / 256) << x;
  }
  EXPECT_GE(game->map.firstWallRow(), 240.0f);
}

TEST_F(RayCasterTest, AWallNearerThanTheProjectionPlaneSpansBeyondBothScreenEdges) {
  // Eight units below the wall of row 2, looking along -y.
  game->posX = 3500.0f;
  game->posY = 3080.0f;
  game->heading = 3.1415927f;
  cast();
  const ColumnHit& hit = centreHit();
  ASSERT_NE(hit.texture, nullptr);
  EXPECT_LT(hit.top, 0);
  EXPECT_GT(hit.bottom, 480);
  EXPECT_LT(game->map.firstWallRow(), 0.0f);
}

TEST_F(RayCasterTest, ANewWidthRebuildsBothTablesBeforeTheFirstColumn) {
  cast();
  setMode(320, 240);
  game->renderView();
  ASSERT_EQ(game->map.columnCount, 320);
  EXPECT_EQ(game->map.columnRays[160].angleOffset, 1.5707964f);
  EXPECT_EQ(game->map.columnRays[0].distanceFactor, std::hypot(320.0f, -160.0f));
  EXPECT_FLOAT_EQ(game->map.columnRays[319].angleOffset, 1.5707964f - std::atan(159.0f / 320.0f));
}

TEST_F(RayCasterTest, SolidCellsWithoutAUsableTextureStopTheRayAndShowNoWall) {
  // Row 2 holds '4' (no texture slot), '2' (an empty texture) and '3' (a
  // non-square one) in columns 1 to 3, open floor in column 4; behind it all
  // a textured row of '1'.
  static const char kLayout[] =
      "111111"
      "1    1"
      "1423 1"
      "111111";
  useLayout(kLayout, 6, 4);
  game->map.textureFor('2')->release();
  rendertest::fillTexture(*game->map.textureFor('3'), 5, 4, rendertest::randomTexels(1), true);
  game->posY = 1.5f * 1024.0f;
  game->heading = 0.0f;  // the centre ray goes along +y
  for (int column = 1; column <= 4; ++column) {
    game->posX = (static_cast<float>(column) + 0.5f) * 1024.0f;
    cast();
    const ColumnHit& hit = centreHit();
    if (column < 4) {
      EXPECT_EQ(hit.texture, nullptr) << column;
    } else {
      EXPECT_EQ(hit.texture, game->map.textureFor('1'));  // the open column reaches row 3
      EXPECT_NEAR(hit.bottom, 240 + 640.0 / (3072.0 - 1536.0) * 640.0, 1.0);
    }
  }
}

TEST_F(RayCasterTest, AnEyeOnAWallLineGivesSaturatedSpansNotUndefinedOnes) {
  // Collision off, the eye exactly on the face x = 4096 of the solid cell
  // (3, 2), looking along -x: distance 0, s infinite.
  game->posX = 4096.0f;
  game->posY = 2500.0f;
  game->heading = 1.5707964f;
  cast();
  const ColumnHit& hit = centreHit();
  ASSERT_NE(hit.texture, nullptr);
  EXPECT_EQ(hit.bottom, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(hit.top, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(hit.vStep, 0u);
  // The frame draws the whole column as wall.
  const std::vector<uint32_t> frame = renderView();
  for (int y = 0; y < 480; y += 7) EXPECT_NE(frame[y * 640 + 320], 0u) << y;
}

TEST_F(RayCasterTest, AFarWallWithATinyProjectionSaturatesItsStepAndTakesTheCoarsestLevel) {
  game->viewWidth = 0.5f;  // a wall about a thirtieth of a pixel high
  ASSERT_TRUE(game->map.castRays(back()));
  const ColumnHit& hit = centreHit();
  ASSERT_NE(hit.texture, nullptr);
  EXPECT_EQ(hit.vStep, std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(hit.level, hit.texture->widthLog2 - 1);
}

TEST_F(RayCasterTest, AVeryHighEyeSaturatesTheWallSpanBelowTheScreen) {
  game->eyeHeight = 1e30f;
  cast();
  for (int x = 0; x < 640; x += 31) {
    EXPECT_EQ(game->map.columnHits[x].top, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(game->map.columnHits[x].bottom, std::numeric_limits<int32_t>::max());
  }
  // The whole frame, floor included, is drawn without fault.
  for (int mode = 0; mode < 4; ++mode) {
    game->bilinearMode = mode;
    renderView();
  }
}

TEST_F(RayCasterTest, CamerasOutsideTheGridNeverReadOutsideTheLayout) {
  // Collision off lets the camera anywhere. The layout is a global array, so
  // any stray read shows under the address sanitizer; results must also be
  // sane: rays from far outside meet nothing.
  const float positions[][2] = {{-500.0f, 3000.0f}, {3000.0f, -500.0f}, {41500.0f, 3000.0f}, {3000.0f, 21000.0f},
                                {-1e9f, -1e9f},     {1e9f, 1e9f},       {1e30f, -1e30f},     {-3e38f, 3e38f},
                                {40960.0f, 20480.0f}, {0.0f, 0.0f}};
  for (const auto& p : positions) {
    game->posX = p[0];
    game->posY = p[1];
    for (int step = 0; step < 16; ++step) {
      game->heading = step * 0.3926991f;
      cast();
      for (int x = 0; x < 640; ++x) {
        const ColumnHit& hit = game->map.columnHits[x];
        if (hit.texture != nullptr) {
          EXPECT_LE(hit.level, hit.texture->widthLog2 - 1);
        }
      }
    }
    if (std::fabs(p[0]) > 1e6f) {
      for (int x = 0; x < 640; ++x) EXPECT_EQ(game->map.columnHits[x].texture, nullptr);
    }
    game->extraBuffering = !game->extraBuffering;
    renderView();
  }
}

}  // namespace

namespace {

// A corridor three cells wide and 300 long: its far end wall lies 297 cells
// away, beyond any distance of the built-in level. A ray meets it however
// far it is, from the horizontal grid lines alone.
TEST_F(RayCasterTest, AWallHundredsOfCellsAwayIsStillMet) {
  static std::string corridor;
  corridor.assign(3 * 300, ' ');
  for (int r = 0; r < 300; ++r) corridor[r * 3] = corridor[r * 3 + 2] = '1';
  for (int c = 0; c < 3; ++c) corridor[c] = corridor[299 * 3 + c] = '1';
  useLayout(corridor.data(), 3, 300);
  game->posX = 1536.0f;
  game->posY = 1536.0f;
  game->heading = 0.0f;
  cast();
  const ColumnHit& hit = centreHit();
  ASSERT_EQ(hit.texture, game->map.textureFor('1'));
  EXPECT_EQ(hit.side, 1);
  const double s = 640.0 / (299.0 * 1024.0 - 1536.0);
  EXPECT_NEAR(hit.bottom, 240 + s * 640.0, 1.0);
}

}  // namespace
