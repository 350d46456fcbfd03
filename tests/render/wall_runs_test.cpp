// The AVX2 wall runs against the plain wall samplers, pixel for pixel: random
// columns (each its own level size, texel column, fraction, step and origin)
// over many rows, and the edges: the first row of a wall (v = 0), the last
// texel row, fraction (0, 0), the 2 x 2 level, the whole 32-bit step range,
// and runs that do not fill a group of eight (finished by the plain form).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "render/vector_path.h"
#include "render/wall_columns.h"
#include "render/wall_runs.h"

namespace {

using namespace render;

constexpr int kColumns = 64;

class WallRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bestVectorPath() != VectorPath::kAvx2) GTEST_SKIP() << "no AVX2 on this processor";
    ASSERT_TRUE(wallTables(kColumns, tables));
    tables.lanes.fitLanes = true;
  }

  // Column x samples a random level 2^k texels on a side; for filters the
  // texel pointer is the left column of the footprint (never the last one),
  // and the row pairs of the level are made the way MipTexture lays them
  // out: texel (x, y), then (x, y + 1), the last row paired with itself.
  void makeColumn(int x, int k, uint32_t texelColumn, uint32_t fu, uint32_t vStep, int32_t originRow,
                  bool bilinear) {
    const uint32_t side = 1u << k;
    std::vector<uint32_t>& level = levels[x];
    level.resize(static_cast<size_t>(side) * side);
    for (uint32_t& t : level) t = engine();  // all four bytes, the fourth one too
    std::vector<uint32_t>& pairs = rowPairs[x];
    pairs.resize(2 * level.size());
    for (uint32_t row = 0; row < side; ++row)
      for (uint32_t column = 0; column < side; ++column) {
        pairs[2 * (row * side + column)] = level[row * side + column];
        pairs[2 * (row * side + column) + 1] = level[std::min(row + 1, side - 1) * side + column];
      }
    WallColumn& c = tables.columns[x];
    c = WallColumn{};
    if (bilinear && texelColumn == side - 1) texelColumn = side - 2;
    c.texels = level.data() + texelColumn;
    c.vStep = vStep;
    c.originRow = originRow;
    c.rowBegin = 0;
    c.rowCount = 1000;
    c.fu = bilinear ? fu : 0;
    c.keepMask = 0x00FFFFFF;
    c.k = static_cast<uint32_t>(k);
    c.side = side;
    c.rowPairs = bilinear ? pairs.data() + 2 * texelColumn : nullptr;
    ASSERT_TRUE(setLanes(tables.lanes, x, c, bilinear));
  }

  void randomColumns(bool bilinear) {
    for (int x = 0; x < kColumns; ++x) {
      const int k = 1 + static_cast<int>(engine() % 8);
      const uint32_t fuChoices[] = {0, 255, static_cast<uint32_t>(engine() & 0xFF)};
      makeColumn(x, k, engine() % (1u << k), fuChoices[engine() % 3], engine(),
                 static_cast<int32_t>(engine() % 64) - 32, bilinear);
    }
  }

  // Every plain sampler against its AVX2 run over [begin, end) of row y.
  template <class Wall>
  void expectSameRow(int y, int begin, int end) {
    std::vector<uint32_t> vector(kColumns, 0xDEADBEEF), plain(kColumns, 0xDEADBEEF);
    ASSERT_TRUE(tables.lanes.fitLanes);
    const int stop = drawWallRunAvx2(Wall::kLanes, vector.data(), y, tables.lanes, begin, end);
    ASSERT_EQ(stop, begin + (end - begin) / 8 * 8);
    const Wall wall{};
    for (int x = begin; x < stop; ++x) plain[x] = wall(tables.columns[x], tables.columns[x].v(y));
    for (int x = 0; x < kColumns; ++x)
      ASSERT_EQ(vector[x], plain[x]) << "row " << y << " column " << x << " k " << tables.columns[x].k << " fu "
                                     << tables.columns[x].fu << " v " << tables.columns[x].v(y);
  }

  template <class Wall>
  void expectSameRows(int rows) {
    for (int y = -40; y < rows; ++y) expectSameRow<Wall>(y, 0, kColumns);
  }

  WallTables tables;
  std::vector<uint32_t> levels[kColumns];
  std::vector<uint32_t> rowPairs[kColumns];
  std::mt19937 engine{12345};
};

TEST_F(WallRunsTest, RandomColumnsGiveThePlainSamplersTexels) {
  for (int round = 0; round < 20; ++round) {
    randomColumns(false);
    expectSameRows<NearestWall>(200);
    randomColumns(true);
    expectSameRows<Lanes8Wall>(200);
    expectSameRows<ByteMaskWall>(200);
    expectSameRows<Lanes16Wall>(200);
  }
}

TEST_F(WallRunsTest, EdgesOfTheFootprint) {
  // Steps that put row 0 at v = 0, make v reach the last texel row, land on
  // texel row boundaries (fraction 0) with fu 0, or wrap over 32 bits.
  const uint32_t steps[] = {0, 1, 1u << 24, 1u << 26, 1u << 31, 0xFFFFFFFFu, 0x01000000u * 3, 0x10000000u};
  for (bool bilinear : {false, true}) {
    for (int x = 0; x < kColumns; ++x) {
      const int k = 1 + x % 4;  // the 2 x 2 level among them
      makeColumn(x, k, x % 3 == 0 ? (1u << k) - 1 : 0, x % 2 == 0 ? 0 : 255, steps[x % 8], x % 5, bilinear);
    }
    if (!bilinear) {
      expectSameRows<NearestWall>(64);
    } else {
      expectSameRows<Lanes8Wall>(64);
      expectSameRows<ByteMaskWall>(64);
      expectSameRows<Lanes16Wall>(64);
    }
  }
}

// A run as the raster pass draws it (drawWallColumns): the AVX2 groups, then
// the columns that do not fill a group one by one, against the plain sampler
// column by column; nothing outside the run is written.
template <class Wall>
void expectWholeRunsLikeThePlainSampler(const WallTables& tables, int y) {
  const Wall wall{};
  for (int begin : {0, 3, 8, 13, 40})
    for (int length = 0; length <= 24; ++length) {
      if (begin + length > kColumns) continue;
      std::vector<uint32_t> drawn(kColumns, 0xDEADBEEF), plain(kColumns, 0xDEADBEEF);
      drawWallColumns(drawn.data(), y, tables, begin, begin + length, wall, true);
      for (int x = begin; x < begin + length; ++x) plain[x] = wall(tables.columns[x], tables.columns[x].v(y));
      ASSERT_EQ(drawn, plain) << "run " << begin << " + " << length << " row " << y;
    }
}

TEST_F(WallRunsTest, RunsThatDoNotFillTheirLastGroupGiveThePlainSamplersTexels) {
  for (int y : {-3, 0, 5, 77}) {
    randomColumns(false);
    expectWholeRunsLikeThePlainSampler<NearestWall>(tables, y);
    randomColumns(true);
    expectWholeRunsLikeThePlainSampler<Lanes8Wall>(tables, y);
    expectWholeRunsLikeThePlainSampler<ByteMaskWall>(tables, y);
    expectWholeRunsLikeThePlainSampler<Lanes16Wall>(tables, y);
  }
}

TEST_F(WallRunsTest, RunsShorterThanAGroupAreLeftToThePlainForm) {
  randomColumns(true);
  for (int begin : {0, 3, 8, 13})
    for (int length : {0, 1, 7, 8, 9, 15, 16, 23}) {
      if (begin + length > kColumns) continue;
      expectSameRow<Lanes8Wall>(5, begin, begin + length);
      expectSameRow<Lanes16Wall>(5, begin, begin + length);
    }
}

}  // namespace
