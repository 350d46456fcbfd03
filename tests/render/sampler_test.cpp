// The four wall samplers: their edge cases, agreement with the lane rules
// written out literally, and the vector filters against the plain integer
// filters over a large random set of texels and fractions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "render/texel_filter.h"
#include "render/texel_filter_sse2.h"
#include "render_fixture.h"
#include "world/mip_texture.h"

namespace {

using rendertest::fillTexture;

// The samplers as stated: positions, fractions, clamps, weights and lanes.
uint32_t literalSample(const MipTexture& t, uint32_t u, uint32_t v, int level, int side, int mode) {
  const uint32_t* b = (side == 0 ? t.levels : t.shadedLevels)[level];
  const int k = t.widthLog2 - level;
  const int sh = 32 - k;
  uint32_t rx = u >> sh, ry = v >> sh;
  if (mode == 0) return b[(ry << k) + rx];
  uint32_t fu = (u - (rx << sh)) >> (24 - k);
  uint32_t fv = (v - (ry << sh)) >> (24 - k);
  if (rx + 1 == (1u << k)) rx -= 1, fu = 255;
  if (ry + 1 == (1u << k)) ry -= 1, fv = 255;
  const uint32_t p[4] = {b[(ry << k) + rx], b[(ry << k) + rx + 1], b[((ry + 1) << k) + rx],
                         b[((ry + 1) << k) + rx + 1]};
  if (mode == 1 || mode == 2) {
    const uint32_t w[4] = {((256 - fu) * (256 - fv)) >> 8, (fu * (256 - fv)) >> 8, ((256 - fu) * fv) >> 8,
                           (fu * fv) >> 8};
    if (mode == 1) {
      uint32_t result = 0;
      for (uint32_t m : {t.redMask, t.greenMask, t.blueMask}) {
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i) sum += (p[i] & m) * w[i];
        result |= (sum >> 8) & m;
      }
      return result;
    }
    uint32_t result = 0;
    for (int j = 0; j < 4; ++j) {
      uint16_t sum = 0;
      for (int i = 0; i < 4; ++i) sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(((p[i] >> (8 * j)) & 0xFF) * w[i]));
      const uint32_t lane = sum >> 8;
      result |= (lane > 255 ? 255 : lane) << (8 * j);
    }
    return result;
  }
  if (fu == 0 && fv == 0) return p[0];
  const uint32_t w[4] = {(256 - fu) * (256 - fv), fu * (256 - fv), (256 - fu) * fv, fu * fv};
  uint32_t result = 0;
  for (int j = 0; j < 4; ++j) {
    uint16_t sum = 0;
    for (int i = 0; i < 4; ++i) sum = static_cast<uint16_t>(sum + ((((p[i] >> (8 * j)) & 0xFF) * w[i]) >> 16));
    result |= (sum > 255 ? 255u : sum) << (8 * j);
  }
  return result;
}

uint32_t sample(const MipTexture& t, int mode, uint32_t u, uint32_t v, uint8_t level, uint8_t side) {
  switch (mode) {
    case 0: return t.sampleNearest(u, v, level, side);
    case 1: return t.sampleBilinear(u, v, level, side);
    case 2: return t.sampleBilinearMmx(u, v, level, side);
    default: return t.sampleBilinearMmx2(u, v, level, side);
  }
}

// Coordinates that stress the edges: 0, the very end, texel boundaries of
// several levels and a hair on either side of them, and random ones.
uint32_t edgyCoordinate(std::mt19937& rng) {
  switch (rng() % 4) {
    case 0: {
      static const uint32_t fixed[] = {0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x00FFFFFFu, 0xFF000000u};
      return fixed[rng() % 6];
    }
    case 1: {
      const int k = 1 + static_cast<int>(rng() % 6);
      const uint32_t boundary = (rng() % (1u << k)) << (32 - k);
      return boundary + static_cast<uint32_t>(static_cast<int>(rng() % 5) - 2);
    }
    default: return rng();
  }
}

TEST(SamplerLaneRules, EverySamplerMatchesTheRuleWrittenOutOverRandomSamples) {
  MipTexture t;
  std::mt19937 texels(11);
  // All four bytes random: the packed filters blend the fourth byte too.
  fillTexture(t, 6, 6, [&](int, int, int) { return static_cast<uint32_t>(texels()); }, false);
  // Darkened set with the fourth byte kept, so side 1 differs everywhere.
  for (int k = 0; k < t.levelCount; ++k) {
    const int n = (64 >> k) * (64 >> k);
    t.shadedLevels[k] = new uint32_t[n];
    for (int i = 0; i < n; ++i) t.shadedLevels[k][i] = t.levels[k][i] ^ 0x5A5A5A5Au;
  }
  std::mt19937 rng(5);
  for (int i = 0; i < 400000; ++i) {
    const uint32_t u = edgyCoordinate(rng), v = edgyCoordinate(rng);
    const uint8_t level = static_cast<uint8_t>(rng() % 6);  // up to widthLog2 - 1
    const uint8_t side = static_cast<uint8_t>(rng() % 3);  // any non-zero value is side 1
    const int mode = static_cast<int>(rng() % 4);
    ASSERT_EQ(sample(t, mode, u, v, level, side), literalSample(t, u, v, level, side != 0 ? 1 : 0, mode))
        << "mode " << mode << " u " << u << " v " << v << " level " << int(level) << " side " << int(side);
  }
}

TEST(SamplerEdges, AtTheOriginThePackedAndNearestReturnTheTexelAndTheMaskFilterClearsTheFourthByte) {
  MipTexture t;
  fillTexture(t, 2, 2, [](int, int x, int y) { return 0xAB000000u | static_cast<uint32_t>(x * 16 + y * 4 + 0x123450); },
              false);
  t.shadedLevels[0] = new uint32_t[16];
  t.shadedLevels[1] = new uint32_t[4];
  t.shadedLevels[2] = new uint32_t[1];
  for (int i = 0; i < 16; ++i) t.shadedLevels[0][i] = 0xCD000000u | static_cast<uint32_t>(i);
  for (uint8_t side : {0, 1}) {
    const uint32_t p00 = side == 0 ? t.levels[0][0] : t.shadedLevels[0][0];
    EXPECT_EQ(t.sampleNearest(0, 0, 0, side), p00);
    EXPECT_EQ(t.sampleBilinearMmx(0, 0, 0, side), p00);
    EXPECT_EQ(t.sampleBilinearMmx2(0, 0, 0, side), p00);
    EXPECT_EQ(t.sampleBilinear(0, 0, 0, side), p00 & 0xFFFFFF);
  }
}

TEST(SamplerEdges, TheLastColumnAndRowBlendWithTheOneBeforeAndNeverWrap) {
  // Column 0 and row 0 bright, everything else dark: any wrap-around from the
  // last column or row would pull brightness in.
  MipTexture t;
  fillTexture(t, 2, 2, [](int, int x, int y) { return (x == 0 || y == 0) ? 0xFFFFFFu : 0x101010u; }, false);
  // Dark blends come out as 0x10 or a little less (weights truncated).
  auto dark = [](uint32_t p) {
    for (int j = 0; j < 3; ++j)
      if (((p >> (8 * j)) & 0xFF) > 0x10 || ((p >> (8 * j)) & 0xFF) < 0x0E) return false;
    return true;
  };
  const uint32_t lastColumn = 0xFFFFFFFFu, inLastColumn = 0xC8000000u;  // 4 x 4: column 3
  for (int mode = 1; mode < 4; ++mode) {
    // Last column, dark rows: blends columns 2 and 3, both dark.
    EXPECT_TRUE(dark(sample(t, mode, lastColumn, 0x60000000u, 0, 0))) << mode;
    EXPECT_TRUE(dark(sample(t, mode, inLastColumn, 0x60000000u, 0, 0))) << mode;
    // Last row, dark columns.
    EXPECT_TRUE(dark(sample(t, mode, 0x60000000u, 0xFFFFFFFFu, 0, 0))) << mode;
    EXPECT_TRUE(dark(sample(t, mode, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0))) << mode;
  }
  // Fraction 255 in the last column: column 3 weighs 255/256 against column 2.
  MipTexture ramp;
  fillTexture(ramp, 2, 2, [](int, int x, int) { return static_cast<uint32_t>(x * 0x40); }, false);
  // Column 2 is 0x80, column 3 is 0xC0: (0x80 * 1 + 0xC0 * 255) >> 8 = 0xBF.
  EXPECT_EQ(ramp.sampleBilinearMmx(0xC0000000u, 0, 0, 0) & 0xFF, 0xBFu);
  EXPECT_EQ(ramp.sampleBilinear(0xFFFFFFFFu, 0, 0, 0) & 0xFF, 0xBFu);
}

TEST(SamplerEdges, OnTheTwoByTwoLevelEverySampleBlendsTheSameFourTexelsClampedInTheSecondHalf) {
  MipTexture t;
  fillTexture(t, 2, 2, [](int level, int x, int y) { return level == 1 ? static_cast<uint32_t>(0x10 + 0x40 * x + 0x400000 * y) : 0u; },
              false);
  std::mt19937 rng(3);
  for (int mode = 1; mode < 4; ++mode) {
    for (int i = 0; i < 2000; ++i) {
      const uint32_t v = rng();
      // Every u in the second column behaves as fraction 255 of the first.
      const uint32_t inSecond = 0x80000000u | (rng() >> 1);
      EXPECT_EQ(sample(t, mode, inSecond, v, 1, 0), sample(t, mode, 0xFFFFFFFFu, v, 1, 0));
      const uint32_t r = sample(t, mode, rng(), rng(), 1, 0);
      // Only the four texels of the level contribute: blue in 0x10..0x50,
      // red in 0..0x40, green 0.
      EXPECT_GE(r & 0xFF, 0x0Cu);
      EXPECT_LE(r & 0xFF, 0x50u);
      EXPECT_LE((r >> 16) & 0xFF, 0x40u);
      EXPECT_EQ((r >> 8) & 0xFF, 0u);
    }
  }
}

TEST(SamplerEdges, AUniformTextureGivesItsValueOrSlightlyLessAndExactlyAtTheOrigin) {
  MipTexture t;
  fillTexture(t, 3, 3, [](int, int, int) { return 0xC8C8C8u; }, false);
  std::mt19937 rng(9);
  for (int mode = 1; mode < 4; ++mode) {
    EXPECT_EQ(sample(t, mode, 0, 0, 0, 0), 0xC8C8C8u);
    for (int i = 0; i < 5000; ++i) {
      const uint32_t r = sample(t, mode, rng(), rng(), static_cast<uint8_t>(rng() % 3), 0);
      for (int j = 0; j < 3; ++j) {
        const uint32_t lane = (r >> (8 * j)) & 0xFF;
        EXPECT_LE(lane, 0xC8u);
        EXPECT_GE(lane, 0xC8u - 4);
      }
      EXPECT_EQ(r >> 24, 0u);
    }
  }
}

TEST(SamplerEdges, SideOneReadsTheDarkenedSetAtTheSamePosition) {
  MipTexture t;
  fillTexture(t, 4, 4, rendertest::randomTexels(21), true);
  std::mt19937 rng(1);
  for (int i = 0; i < 5000; ++i) {
    const uint32_t u = rng(), v = rng();
    const uint8_t level = static_cast<uint8_t>(rng() % 4);
    const uint32_t plain = t.sampleNearest(u, v, level, 0);
    const uint32_t dark = t.sampleNearest(u, v, level, 1);
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ((dark >> (8 * j)) & 0xFF, (((plain >> (8 * j)) & 0xFF) * 209) >> 8);
  }
}

// The vector filters against the plain ones: random texels of every byte
// value, every fraction pair that touches an edge, and random fractions.
TEST(SamplerVectorForms, TheSse2FiltersGiveTheSameBytesAsThePlainRules) {
  std::mt19937 rng(17);
  auto byteHeavy = [&]() {
    uint32_t p = 0;
    for (int j = 0; j < 4; ++j) {
      const uint32_t r = rng() % 8;
      const uint32_t b = r == 0 ? 0 : r == 1 ? 255 : (rng() & 0xFF);
      p |= b << (8 * j);
    }
    return p;
  };
  for (int i = 0; i < 2000000; ++i) {
    const uint32_t p[4] = {byteHeavy(), byteHeavy(), byteHeavy(), byteHeavy()};
    const uint32_t row0[2] = {p[0], p[1]}, row1[2] = {p[2], p[3]};
    const uint32_t fu = i < 65536 ? static_cast<uint32_t>(i & 0xFF) : (rng() % 4 == 0 ? (rng() % 2) * 255 : rng() & 0xFF);
    const uint32_t fv = i < 65536 ? static_cast<uint32_t>(i >> 8) : (rng() % 4 == 0 ? (rng() % 2) * 255 : rng() & 0xFF);
    ASSERT_EQ(render::filterLanes8Sse2(row0, row1, fu, fv), render::filterLanes8(p[0], p[1], p[2], p[3], fu, fv))
        << fu << " " << fv;
    ASSERT_EQ(render::filterLanes16Sse2(row0, row1, fu, fv), render::filterLanes16(p[0], p[1], p[2], p[3], fu, fv))
        << fu << " " << fv;
  }
}

// The mask filter's fast form: with whole-byte masks it equals the 8-bit lane
// filter with the other byte cleared, whatever byte each channel occupies.
TEST(SamplerVectorForms, WithWholeByteMasksTheMaskFilterEqualsTheLaneFilterMasked) {
  std::mt19937 rng(23);  // 32-bit values
  auto next = [&rng]() { return static_cast<uint32_t>(rng()); };
  const uint32_t orders[][3] = {{0xFF0000, 0xFF00, 0xFF}, {0xFF, 0xFF00, 0xFF0000}, {0xFF00, 0xFF, 0xFF0000}};
  for (const auto& m : orders) {
    ASSERT_TRUE(render::masksAreWholeBytes(m[0], m[1], m[2]));
    for (int i = 0; i < 300000; ++i) {
      const uint32_t p[4] = {next(), next(), next(), next()};
      const uint32_t fu = rng() & 0xFF, fv = rng() & 0xFF;
      ASSERT_EQ(render::filterMasks(p[0], p[1], p[2], p[3], fu, fv, m[0], m[1], m[2]),
                render::filterLanes8(p[0], p[1], p[2], p[3], fu, fv) & (m[0] | m[1] | m[2]));
    }
  }
  EXPECT_FALSE(render::masksAreWholeBytes(0xF800, 0x7E0, 0x1F));
  EXPECT_FALSE(render::masksAreWholeBytes(0xFF, 0xFF, 0xFF00));
  EXPECT_FALSE(render::masksAreWholeBytes(0xFF000000, 0xFF0000, 0xFF00));
}

}  // namespace
