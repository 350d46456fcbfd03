// The level reader: good files, one fault line for every kind of bad one,
// the files it must refuse unread, and the default level against the
// built-in one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/lib/image/fifo.h"
#include "world/level_file.h"
#include "world/level_layout.h"
#include "world/map.h"

namespace {

const std::string kHead = "vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n";

// Passes data and size rather than a C string, so texts with zero bytes inside reach the reader
// whole. The name t.level becomes the prefix of each fault, and the level's name when the text
// gives none.
bool parse(const std::string& text, level::Level& out, std::string& fault) {
  return level::parseLevel(text.data(), text.size(), "t.level", out, fault);
}

// Starts from a fresh level on each call, so no case can affect the next. A text that unexpectedly
// parses yields "(read)", which matches no expected fault and so fails with a clear difference.
std::string faultOf(const std::string& text) {
  level::Level out;
  std::string fault;
  if (parse(text, out, fault)) return "(read)";
  return fault;
}

// The text is a std::string because some inputs hold zero bytes. The fault is the whole expected
// message, place included.
struct Case {
  const char* what;
  std::string text;
  std::string fault;
};

TEST(LevelReader, EveryFaultIsOneLineWithItsPlace) {
  const std::string wide(1025, '1');
  std::string tall = "vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n";
  for (int r = 0; r < 1025; ++r) tall += "111\n";
  const std::vector<Case> cases = {
      {"empty", "", "t.level:1:1: empty file: line 1 must be 'vantorel-level 1'"},
      {"binary", std::string("\x7f" "ELF\0\1", 6), "t.level:1:1: control character byte 0x7F"},
      {"zero byte", std::string("vantorel-level 1\n\0", 18), "t.level:2:1: a zero byte: this is not a text file"},
      {"not UTF-8", "vantorel-level 1\nname = caf\xe9\n", "t.level:2:11: byte 0xE9 is not UTF-8"},
      {"lone carriage return", "vantorel-level 1\rstart", "t.level:1:17: control character byte 0x0D"},
      {"wrong first line", "level 1\n", "t.level:1:1: not a level file: line 1 must be 'vantorel-level 1'"},
      {"newer version", "vantorel-level 2\n", "t.level:1:16: format version 2 is newer than this program's 1"},
      {"bad version", "vantorel-level x\n", "t.level:1:16: bad format version 'x'"},
      {"no grid", "vantorel-level 1\nstart = 1.5 1.5 0\n", "t.level:3:1: no 'grid' line: the rows of the level follow one"},
      {"no equals sign", "vantorel-level 1\nstart 1 1 0\n", "t.level:2:1: expected 'key = value' or 'grid'"},
      {"unknown key", "vantorel-level 1\n  colour = red\n", "t.level:2:3: unknown key 'colour'"},
      {"key missing", "vantorel-level 1\n= red\n", "t.level:2:1: a key is missing before '='"},
      {"key twice", "vantorel-level 1\nname = a\n# b\nname = b\n", "t.level:4:1: 'name' given twice (first on line 2)"},
      {"start twice", "vantorel-level 1\nstart = 1 1 0\nstart = 1 1 0\n",
       "t.level:3:1: 'start' given twice (first on line 2)"},
      {"wall twice", "vantorel-level 1\nwall x = a.bmp\nwall x = b.bmp\n",
       "t.level:3:1: 'wall x' given twice (first on line 2)"},
      {"floor twice", "vantorel-level 1\nfloor = a.bmp\nfloor = b.bmp\n",
       "t.level:3:1: 'floor' given twice (first on line 2)"},
      {"start not a number", "vantorel-level 1\nstart = 1 one 0\n", "t.level:2:11: 'one' is not a number"},
      {"start two numbers", "vantorel-level 1\nstart = 1 1\n", "t.level:2:12: 'start' takes three numbers: X Y HEADING"},
      {"start four numbers", "vantorel-level 1\nstart = 1 1 0 0\n",
       "t.level:2:15: 'start' takes three numbers: X Y HEADING"},
      {"start infinite", "vantorel-level 1\nstart = 1 1 inf\n", "t.level:2:13: 'inf' is not a number"},
      {"heading far out", "vantorel-level 1\nstart = 1 1 1e9\n",
       "t.level:2:13: the heading is in radians, within -1000 .. 1000"},
      {"wall of two characters", "vantorel-level 1\nwall xy = a.bmp\n",
       "t.level:2:6: 'wall' takes one character: 'wall C = FILE'"},
      {"wall of an open character", "vantorel-level 1\nwall . = a.bmp\n",
       "t.level:2:6: '.' cannot be a wall (open: '.' and space; not '#')"},
      {"wall of the comment sign", "vantorel-level 1\nwall # = a.bmp\n",
       "t.level:2:6: '#' cannot be a wall (open: '.' and space; not '#')"},
      {"wall without a file", "vantorel-level 1\nwall x =\n", "t.level:2:9: 'wall' needs a file name"},
      {"no rows", kHead, "t.level:3:1: the grid has no rows"},
      {"grid too small", kHead + "11\n11\n", "t.level:3:1: the grid is 2 x 2 cells, at least 3 x 3"},
      {"open border", kHead + "1.1\n1.1\n111\n",
       "t.level:4:2: open cell on the border (row 0, column 1): every border cell must be a wall"},
      {"open border below", kHead + "111\n1.1\n1 1\n",
       "t.level:6:2: open cell on the border (row 2, column 1): every border cell must be a wall"},
      {"ragged rows", kHead + "1111\n1..1\n11\n",
       "t.level:6:3: open cell on the border (row 2, column 2): every border cell must be a wall"},
      {"blank row inside the grid", kHead + "111\n\n111\n",
       "t.level:5:1: open cell on the border (row 1, column 0): every border cell must be a wall"},
      {"unknown character", kHead + "111\n1x1\n111\n", "t.level:5:2: unknown character 'x' (no 'wall x = FILE' line)"},
      {"a tab in the grid", kHead + "111\n1\t1\n111\n", "t.level:5:2: unknown character a tab"},
      {"not ASCII in the grid", kHead + "111\n1\xc3\xa9" "1\n111\n", "t.level:5:2: unknown character: cells are ASCII"},
      {"comment in the grid", kHead + "111\n# x\n111\n",
       "t.level:5:1: unknown character '#' in the grid (comments go above 'grid')"},
      {"row over 1024", kHead + wide + "\n", "t.level:4:1025: row longer than 1024 cells"},
      {"rows over 1024", tall, "t.level:1028:1: more than 1024 rows"},
      {"no start", "vantorel-level 1\ngrid\n111\n1.1\n111\n",
       "t.level:2:1: no 'start' line: 'start = X Y HEADING' must come before 'grid'"},
      {"start outside", "vantorel-level 1\nstart = 3 1 0\ngrid\n111\n1.1\n111\n",
       "t.level:2:9: the start lies outside the grid of 3 x 3 cells"},
      {"start negative", "vantorel-level 1\nstart = -0.5 1 0\ngrid\n111\n1.1\n111\n",
       "t.level:2:9: the start lies outside the grid of 3 x 3 cells"},
      {"start in a wall", "vantorel-level 1\nstart = 0.5 0.5 0\ngrid\n111\n1.1\n111\n",
       "t.level:2:9: the start lies in a wall (row 0, column 0)"},
      {"start against a wall", "vantorel-level 1\nstart = 1.01 1.5 0\ngrid\n111\n1.1\n111\n",
       "t.level:2:9: the start lies too close to a wall: the camera keeps 0.05 cells from walls"},
      {"over 2 MiB", std::string((size_t{3} << 20), '#'), "t.level:1:1: larger than 2 MiB (3145728 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(faultOf(c.text), c.fault) << c.what;
}

TEST(LevelReader, AFaultLeavesTheLevelAsItWas) {
  level::Level out;
  // kHead has no name line, so a reader that filled in the level before finding the open border
  // would replace this with t.level.
  out.name = "before";
  std::string fault;
  EXPECT_FALSE(parse(kHead + "1.1\n1.1\n111\n", out, fault));
  EXPECT_EQ(out.name, "before");
  EXPECT_TRUE(out.cells.empty());
}

// The expected cells are the rows joined without separators, with both '.' and space stored as a
// space. In a 3 x 3 grid the middle cell is index 1 * 3 + 1 = 4, hence "1111 1111".
struct GoodCase {
  const char* what;
  std::string text;
  int width;
  int height;
  std::string cells;
};

TEST(LevelReader, GoodFilesGiveTheirGrid) {
  const std::vector<GoodCase> cases = {
      {"smallest", kHead + "111\n1.1\n111\n", 3, 3, "1111 1111"},
      {"spaces open too", kHead + "111\n1 1\n111\n", 3, 3, "1111 1111"},
      {"CRLF and a byte-order mark", "\xef\xbb\xbfvantorel-level 1\r\nstart = 1.5 1.5 0\r\ngrid\r\n111\r\n1.1\r\n111\r\n",
       3, 3, "1111 1111"},
      {"no line feed at the end", kHead + "111\n1.1\n111", 3, 3, "1111 1111"},
      {"blank lines after the grid", kHead + "111\n1.1\n111\n\n\n", 3, 3, "1111 1111"},
      {"a wall of its own", "vantorel-level 1\nwall x = stones.bmp\nstart = 1.5 1.5 0\ngrid\nx1x\n1.1\nx1x\n", 3, 3,
       "x1x1 1x1x"},
      {"comments, blanks and a name", "vantorel-level 1\n\n# a\n  # b\nname = Ünïcode hall\nstart = 1.5 1.5 0\ngrid\n111\n1.1\n111\n",
       3, 3, "1111 1111"},
  };
  for (const GoodCase& c : cases) {
    level::Level out;
    std::string fault;
    // Stops the test at the first text that fails to parse, as the fields below would then mean
    // nothing.
    ASSERT_TRUE(parse(c.text, out, fault)) << c.what << ": " << fault;
    EXPECT_EQ(out.width, c.width) << c.what;
    EXPECT_EQ(out.height, c.height) << c.what;
    EXPECT_EQ(out.cells, c.cells) << c.what;
    // Files give positions in cells and the level holds them in world units of 1024 per cell: 1.5
    // * 1024 = 1536. Every text in the table therefore has to start at X 1.5.
    EXPECT_EQ(out.startX, 1536.0f) << c.what;
    // The source is kept byte for byte, including a byte-order mark and carriage returns that the
    // parsed cells leave out.
    EXPECT_EQ(out.source, c.text) << c.what;
  }
}

// The grid uses 1, 2 and 3 but not z, so z's file gets no entry: three walls and the floor make
// four.
TEST(LevelReader, TexturesNamedAndByDefault) {
  level::Level out;
  std::string fault;
  ASSERT_TRUE(parse("vantorel-level 1\nwall 2 = mine.bmp\nwall z = unused.bmp\nfloor = grass.bmp\nstart = 1.5 1.5 0\n"
                    "grid\n123\n1.1\n111\n",
                    out, fault))
      << fault;
  ASSERT_EQ(out.textures.size(), 4u);
  EXPECT_EQ(out.textures[0].code, '1');
  EXPECT_EQ(out.textures[0].file, "bricks_regular.bmp");
  EXPECT_EQ(out.textures[0].line, 0);
  EXPECT_EQ(out.textures[1].code, '2');
  EXPECT_EQ(out.textures[1].file, "mine.bmp");
  EXPECT_EQ(out.textures[1].line, 2);
  // The place is that of the file name, not of the line's start: "wall 2 = " takes 9 characters,
  // so mine.bmp begins at column 10.
  EXPECT_EQ(out.textures[1].column, 10);
  EXPECT_EQ(out.textures[2].file, "bricks_copyright.bmp");
  // The floor comes after the walls and has code 0, which no grid character can be.
  EXPECT_EQ(out.textures[3].code, 0);
  EXPECT_EQ(out.textures[3].file, "grass.bmp");
  EXPECT_EQ(out.name, "t.level");  // no name: the file's
}

// Gives each test its own folder, named after the test, so two tests in this fixture must not
// share a name.
class LevelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() / (std::string("vantorel_levels_") + info->name());
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    // Binary mode keeps line ends as given. The temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path folder;
};

// Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader that
// did not check the file type first would hang this test. The size fault has no byte count, unlike
// the one parseLevel gives for a text already in memory.
TEST_F(LevelFiles, FilesThatAreNoLevelsAreRefusedUnread) {
  const std::string fifo = (folder / "pipe.level").string();
  ASSERT_TRUE(fixture::makeFifo(fifo));
  const std::string big = write("big.level", std::string(size_t{3} << 20, '#'));
  const struct {
    std::string path;
    std::string fault;
  } cases[] = {
      {fifo, fifo + ":1:1: not a regular file (a FIFO, a device or a socket), not read"},
      {folder.string(), folder.string() + ":1:1: a folder, not a level file"},
      {(folder / "none.level").string(), (folder / "none.level").string() + ":1:1: no such file"},
      {big, big + ":1:1: larger than 2 MiB"},
  };
  for (const auto& c : cases) {
    level::Level out;
    std::string fault;
    EXPECT_FALSE(level::readLevelFile(c.path, out, fault));
    EXPECT_EQ(fault, c.fault);
  }
}

TEST_F(LevelFiles, AFileKnowsItsFolder) {
  const std::string path = write("a.level", kHead + "111\n1.1\n111\n");
  level::Level out;
  std::string fault;
  ASSERT_TRUE(level::readLevelFile(path, out, fault)) << fault;
  // The folder is expected without a trailing separator, and fileName below as the very path
  // passed in.
  EXPECT_EQ(out.folder, folder.string());
  EXPECT_EQ(out.fileName, path);
}

TEST(DefaultLevel, IsTheBuiltInLevelCellForCell) {
  level::Level out;
  std::string fault;
  ASSERT_TRUE(level::readLevelFile(VANTOREL_LEVELS_DIR "/default.level", out, fault)) << fault;
  Map builtIn;
  builtIn.loadLayout();
  ASSERT_EQ(out.width, builtIn.width);
  ASSERT_EQ(out.height, builtIn.height);
  // The layout is taken by length, row after row. The size checks above must come first, so that a
  // different width is reported as such and not as a jumble of cells.
  EXPECT_EQ(out.cells, std::string(builtIn.layout, static_cast<size_t>(builtIn.width * builtIn.height)));
  // The walk's own start, bit for bit.
  const float startX = 4000.0f, startY = 4000.0f, heading = 0.001f;
  // Compares bits because a float one step off could still print as 4000. The file's cell position
  // must scale exactly: 3.90625 * 1024 = 4000.
  EXPECT_EQ(std::memcmp(&out.startX, &startX, sizeof startX), 0) << out.startX;
  EXPECT_EQ(std::memcmp(&out.startY, &startY, sizeof startY), 0) << out.startY;
  EXPECT_EQ(std::memcmp(&out.startHeading, &heading, sizeof heading), 0) << out.startHeading;
  ASSERT_EQ(out.textures.size(), 4u);
  EXPECT_EQ(out.textures[0].file, "bricks_regular.bmp");
  EXPECT_EQ(out.textures[1].file, "bricks_graffity.bmp");
  EXPECT_EQ(out.textures[2].file, "bricks_copyright.bmp");
  EXPECT_EQ(out.textures[3].file, "ground.bmp");
}

// Sweeps points across the map and beyond its edges. The steps 97 and 89 share no factor with
// 1024, so samples fall at shifting offsets within cells, near walls as well as in the middle.
TEST(LevelFreeTest, AgreesWithTheMapOnTheBuiltInLevel) {
  Map map;
  map.setDimensions(1024.0f, 1024.0f);
  map.loadLayout();
  for (float y = -100.0f; y < 21000.0f; y += 97.0f) {
    for (float x = -100.0f; x < 41000.0f; x += 89.0f) {
      int32_t column = 0, row = 0;
      bool expected = false;
      // cellAt has to come first: it fills column and row, and its false result keeps points
      // outside the grid from indexing the layout. Those points and points in wall cells stay
      // expected as not free; only open cells ask isFree.
      if (map.cellAt(x, y, column, row) && map.layout[row * map.width + column] == ' ') expected = map.isFree(x, y);
      EXPECT_EQ(level::standsFree(map.layout, map.width, map.height, 1024.0f, x, y), expected) << x << " " << y;
    }
  }
}

}  // namespace

namespace {

TEST(ShippedLevels, EveryOneReads) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VANTOREL_LEVELS_DIR)) {
    if (entry.path().extension() != ".level") continue;
    level::Level out;
    std::string fault;
    // EXPECT rather than ASSERT, so one bad level does not hide faults in the others.
    EXPECT_TRUE(level::readLevelFile(entry.path().string(), out, fault)) << fault;
    ++count;
  }
  // Without a minimum, a folder with no .level files would pass with nothing read.
  EXPECT_GE(count, 4);
}

}  // namespace
