// The level grid, the movement test and the wall texture slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/world/world_fixture.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mip_texture.h"

namespace {

// The layout is one row-major string: column 19 of row 4 in the 40-wide grid is character 4 * 40 +
// 19 = 179. Nothing here checks the range, so the layout must be loaded and both indices must lie
// inside the grid.
char cell(const Map& map, int column, int row) { return map.layout[row * map.width + column]; }

// Sets the sizes, then loads the grid, and drops both results because SizesAndCellCounts checks
// them. The wall height stays 1024 whatever cell size is asked for.
Map& builtIn(Map& map, float cellSize = 1024.0f) {
  map.setDimensions(cellSize, 1024.0f);
  map.loadLayout();
  return map;
}

// A new map already has its slot table, with null in each slot, while the layout and the column
// tables are null. The movement test must therefore answer false on a null layout instead of
// reading through it.
TEST(MapLayout, EmptyAfterConstruction) {
  Map map;
  EXPECT_EQ(map.layout, nullptr);
  EXPECT_EQ(map.cellSize, 0.0f);
  EXPECT_EQ(map.game, nullptr);
  EXPECT_EQ(map.width, 0);
  EXPECT_EQ(map.height, 0);
  EXPECT_EQ(map.wallHeight, 0.0f);
  ASSERT_NE(map.textures, nullptr);
  for (int code = 0; code < Map::kTextureSlots; ++code) EXPECT_EQ(map.textures[code], nullptr) << code;
  EXPECT_EQ(map.columnHits, nullptr);
  EXPECT_EQ(map.columnCount, 0);
  EXPECT_EQ(map.columnRays, nullptr);
  EXPECT_FALSE(map.isFree(4000.0f, 4000.0f));  // no layout yet
}

TEST(MapLayout, SizesAndCellCounts) {
  Map map;
  EXPECT_TRUE(map.setDimensions(1024.0f, 1024.0f));
  EXPECT_TRUE(map.loadLayout());
  EXPECT_EQ(map.width, 40);
  EXPECT_EQ(map.height, 20);
  EXPECT_EQ(map.cellSize, 1024.0f);
  EXPECT_EQ(map.wallHeight, 1024.0f);
  ASSERT_NE(map.layout, nullptr);
  // 800 is 40 * 20, so the rows follow one another without separators and the terminator comes
  // after the last cell.
  EXPECT_EQ(std::strlen(map.layout), 800u);

  int counts[256] = {};
  // Plain char may be signed; the cast keeps a code above 127 from indexing before the array. The
  // four expected counts add up to 800, which leaves no room for another code.
  for (int i = 0; i < 800; ++i) ++counts[static_cast<uint8_t>(map.layout[i])];
  EXPECT_EQ(counts[int{'1'}], 210);
  EXPECT_EQ(counts[int{'2'}], 1);
  EXPECT_EQ(counts[int{'3'}], 1);
  EXPECT_EQ(counts[int{' '}], 588);
}

TEST(MapLayout, SpecialCellsAndSolidBorder) {
  Map map;
  builtIn(map);
  EXPECT_EQ(cell(map, 19, 4), '2');
  EXPECT_EQ(cell(map, 3, 19), '3');
  for (int c = 0; c < 40; ++c) {
    EXPECT_NE(cell(map, c, 0), ' ') << c;
    EXPECT_NE(cell(map, c, 19), ' ') << c;
  }
  for (int r = 0; r < 20; ++r) {
    EXPECT_NE(cell(map, 0, r), ' ') << r;
    EXPECT_NE(cell(map, 39, r), ' ') << r;
  }
  // Rows whose length went wrong would shift these.
  EXPECT_EQ(std::string(map.layout + 2 * 40, 40), "11 1111111 111111 111                  1");
  EXPECT_EQ(std::string(map.layout + 11 * 40, 40), "1      1     1     111 1 111   11 111111");
  EXPECT_EQ(cell(map, 3, 3), ' ');  // the start cell
}

TEST(MapCells, GridEdges) {
  Map map;
  builtIn(map);
  struct Case {
    float x, y;
    bool inside;
    int column, row;
  };
  const float below40960 = std::nextafter(40960.0f, 0.0f);
  // The grid is half open: 0 belongs to it, 40960 = 40 * 1024 and 20480 = 20 * 1024 do not. The
  // value -0.001 matters because truncation toward zero would put it in cell 0, and NaN because
  // its ordered comparisons are false, so a check for being outside would let it pass.
  const Case cases[] = {
      {0.0f, 0.0f, true, 0, 0},
      {0.0f, 20479.0f, true, 0, 19},
      {below40960, 100.0f, true, 39, 0},
      {40960.0f, 100.0f, false, 0, 0},
      {100.0f, 20480.0f, false, 0, 0},
      {-0.001f, 100.0f, false, 0, 0},
      {100.0f, -0.001f, false, 0, 0},
      {-5000.0f, -5000.0f, false, 0, 0},
      {std::numeric_limits<float>::quiet_NaN(), 100.0f, false, 0, 0},
      {4000.0f, 4000.0f, true, 3, 3},
  };
  for (const Case& c : cases) {
    int32_t column = -1;
    int32_t row = -1;
    EXPECT_EQ(map.cellAt(c.x, c.y, column, row), c.inside) << c.x << "," << c.y;
    // What a refused point leaves in the two outputs is not part of the contract tested here.
    if (c.inside) {
      EXPECT_EQ(column, c.column) << c.x;
      EXPECT_EQ(row, c.row) << c.y;
    }
  }
}

struct FreeCase {
  const char* what;
  float x, y;
  bool free;
};

TEST(MapIsFree, BuiltInCellSize) {
  Map map;
  builtIn(map);
  // The smallest float whose distance from the solid row 2 (ending at
  // y = 3072) is not below the margin 51.2, and the float before it.
  float atMargin = 3072.0f + 51.2f;
  while (atMargin - 3072.0f < 1024.0f * 0.05f) atMargin = std::nextafter(atMargin, 4000.0f);
  // The sum 3072 + 51.2 rounds to about 3123.19995, a little too near the wall, so the loop above
  // moves one float up to about 3123.2002. This value is one float back, which makes the two
  // margin cases differ by the smallest possible step.
  const float insideMargin = std::nextafter(atMargin, 0.0f);

  // The corner cases sit in cell (6, 4), near the solid cell (7, 5). At 30 from both edges the
  // diagonal cell is within 51.2 on both axes and blocks; at 60 along y it is out of reach. A near
  // neighbour blocks when it is solid, so 10 from the open cell (2, 3) is still free.
  const FreeCase cases[] = {
      {"start position", 4000.0f, 4000.0f, true},
      {"margin from the solid cell above", 4000.0f, atMargin, true},
      {"a hair inside the margin", 4000.0f, insideMargin, false},
      {"inside a wall", 3500.0f, 2500.0f, false},
      {"solid diagonal neighbour only", 7 * 1024.0f - 30.0f, 5 * 1024.0f - 30.0f, false},
      {"same corner, clear of the diagonal along y", 7 * 1024.0f - 30.0f, 5 * 1024.0f - 60.0f, true},
      {"open neighbour within the margin", 3072.0f + 10.0f, 4000.0f, true},
      {"x = 0", 0.0f, 4000.0f, false},
      {"x = 40960", 40960.0f, 4000.0f, false},
      {"negative x", -100.0f, 4000.0f, false},
      {"negative y", 4000.0f, -100.0f, false},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(map.isFree(c.x, c.y), c.free) << c.what;
}

TEST(MapIsFree, ExactMarginWithRepresentableCellSize) {
  // With cells of 1280 the margin is exactly 64, so "exactly m away" is a
  // float: the comparisons are strict, at m the point is free.
  Map map;
  builtIn(map, 1280.0f);
  // The cases below rest on this product rounding to exactly 64; if it did not, the points at the
  // margin would test something else.
  ASSERT_EQ(1280.0f * 0.05f, 64.0f);
  const float rowTwoEnd = 3 * 1280.0f;        // solid cell (3, 2) above cell (3, 3)
  const float columnNineteen = 19 * 1280.0f;  // solid cell (19, 3) right of cell (18, 3)
  const FreeCase cases[] = {
      {"m below the solid row", 4000.0f, rowTwoEnd + 64.0f, true},
      {"just under m below it", 4000.0f, std::nextafter(rowTwoEnd + 64.0f, 0.0f), false},
      {"m left of the solid column", columnNineteen - 64.0f, 4500.0f, true},
      {"just under m left of it", std::nextafter(columnNineteen - 64.0f, 1e9f), 4500.0f, false},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(map.isFree(c.x, c.y), c.free) << c.what;
}

TEST(MapIsFree, GridEdgeCountsAsSolid) {
  // An all-open grid: only the edge of the grid can block.
  static const std::string open(800, ' ');
  Map map;
  builtIn(map, 1280.0f);
  // The map is pointed at the test's own string, which is static and so outlives it. The 800
  // characters must match the 40 by 20 size that builtIn has already set.
  map.layout = open.c_str();
  const float right = 40 * 1280.0f;
  const float bottom = 20 * 1280.0f;
  // A point on x = 0 lies in a cell but is not free, because its distance to the edge is 0, less
  // than 64. The same margin applies at the far edges, 51200 and 25600.
  const FreeCase cases[] = {
      {"m from x = 0", 64.0f, 5000.0f, true},
      {"under m from x = 0", std::nextafter(64.0f, 0.0f), 5000.0f, false},
      {"x = 0", 0.0f, 5000.0f, false},
      {"m from the right edge", right - 64.0f, 5000.0f, true},
      {"under m from the right edge", std::nextafter(right - 64.0f, 1e9f), 5000.0f, false},
      {"right edge", right, 5000.0f, false},
      {"m from y = 0", 5000.0f, 64.0f, true},
      {"m from the bottom edge", 5000.0f, bottom - 64.0f, true},
      {"under m from the bottom edge", 5000.0f, std::nextafter(bottom - 64.0f, 1e9f), false},
      {"corner, m from both edges", 64.0f, 64.0f, true},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(map.isFree(c.x, c.y), c.free) << c.what;
}

TEST(MapTextures, SetTextureWithoutSlotTableFails) {
  Map map;
  delete[] map.textures;
  // The table has just been freed by hand; a null pointer keeps the map's teardown from freeing it
  // again.
  map.textures = nullptr;
  EXPECT_FALSE(map.setTexture('1', "bricks_regular.bmp"));
}

class MapTextureTest : public worldtest::WorldTest {};

TEST_F(MapTextureTest, MissingFileLeavesAnEmptyTextureInTheSlot) {
  setMode(640, 480);
  Game game(&screen);
  // True means that the slot was filled, not that the image was read. A caller has to ask
  // usableAsWall before sampling the texture.
  EXPECT_TRUE(game.map.setTexture('1', (folder / "missing.bmp").c_str()));
  MipTexture* texture = game.map.textureFor('1');
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->levels, nullptr);
  EXPECT_EQ(texture->levelCount, 0);
  EXPECT_FALSE(texture->usableAsWall());
  EXPECT_NE(lastMessage().find("Could not open file"), std::string::npos) << lastMessage();
}

TEST_F(MapTextureTest, SecondTextureReplacesTheFirst) {
  setMode(640, 480);
  Game game(&screen);
  const std::string red = bmp("red.bmp", 8, 8, [](int, int) { return worldtest::Rgb{200, 0, 0}; });
  const std::string blue = bmp("blue.bmp", 4, 4, [](int, int) { return worldtest::Rgb{0, 0, 200}; });
  ASSERT_TRUE(game.map.setTexture('2', red.c_str()));
  ASSERT_EQ(game.map.textureFor('2')->width, 8);
  // The first texture is destroyed; AddressSanitizer reports it otherwise.
  ASSERT_TRUE(game.map.setTexture('2', blue.c_str()));
  const MipTexture* texture = game.map.textureFor('2');
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 4);
  // A side of 4 gives levels of 4, 2 and 1. The 8 x 8 texture had four, so a leftover count would
  // show.
  EXPECT_EQ(texture->levelCount, 3);
  EXPECT_EQ(texture->levels[0][0], pack({0, 0, 200}));
  EXPECT_TRUE(texture->usableAsWall());
}

TEST_F(MapTextureTest, SlotIsTheCodeAsAnUnsignedByte) {
  setMode(640, 480);
  Game game(&screen);
  const std::string path = bmp("grey.bmp", 2, 2, [](int, int) { return worldtest::Rgb{90, 90, 90}; });
  // Where char is signed this is -23, which used directly as an index would read before the table;
  // as an unsigned byte it is 233.
  const char highCode = static_cast<char>(0xE9);  // negative as a plain char
  ASSERT_TRUE(game.map.setTexture(highCode, path.c_str()));
  ASSERT_NE(game.map.textures[0xE9], nullptr);
  EXPECT_EQ(game.map.textures[0xE9]->width, 2);
}

TEST_F(MapTextureTest, WallImagesAreCroppedToASquare) {
  setMode(640, 480);
  Game game(&screen);
  auto colour = [](int x, int y) {
    // The casts wrap at 256, which columns of the 300-wide image reach, but the kept square ends
    // at 127, so the compared colours stay distinct.
    return worldtest::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)};
  };
  const std::string wide = bmp("wide.bmp", 300, 200, colour);
  const std::string tall = bmp("tall.bmp", 5, 70, colour);
  struct Case {
    const std::string& path;
    int side;
    int levels;
  };
  // The shorter side decides: 200 goes down to 128, with eight levels from 128 to 1, and 5 goes
  // down to 4, with three. A plain MipTexture load would keep 256 x 128 of the wide image, so the
  // square crop is particular to wall slots.
  const Case cases[] = {{wide, 128, 8}, {tall, 4, 3}};
  for (const Case& c : cases) {
    ASSERT_TRUE(game.map.setTexture('1', c.path.c_str()));
    const MipTexture* texture = game.map.textureFor('1');
    EXPECT_EQ(texture->width, c.side) << c.path;
    EXPECT_EQ(texture->height, c.side) << c.path;
    EXPECT_EQ(texture->widthLog2, texture->heightLog2) << c.path;
    EXPECT_EQ(texture->levelCount, c.levels) << c.path;
    EXPECT_TRUE(texture->usableAsWall()) << c.path;
    // The top-left square is kept.
    for (int y = 0; y < c.side; ++y) {
      for (int x = 0; x < c.side; ++x) {
        // Rows are packed at the cropped side, not at the width of the image file.
        ASSERT_EQ(texture->levels[0][y * c.side + x], pack(colour(x, y))) << c.path << " " << x << "," << y;
      }
    }
  }
}

TEST_F(MapTextureTest, TeardownFreesTheColumnTablesAndTheSlots) {
  setMode(640, 480);
  auto* game = new Game(&screen);
  const std::string path = bmp("grey.bmp", 4, 4, [](int, int) { return worldtest::Rgb{90, 90, 90}; });
  game->map.setTexture('1', path.c_str());
  // The same file goes into a second slot under an unprintable code, so teardown has two textures
  // to free, far apart in the table.
  game->map.setTexture(7, path.c_str());
  // As the ray caster allocates them.
  game->map.columnHits = new ColumnHit[640];
  // Both column tables come from new[], so the map has to release them with delete[].
  game->map.columnRays = new ColumnRay[640];
  game->map.columnCount = 640;
  delete game;  // AddressSanitizer checks the frees and their kinds
}

}  // namespace
