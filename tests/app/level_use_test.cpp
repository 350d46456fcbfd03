// Levels put in place in the game with real textures: the examples of the
// README and the manual page as pasted, a texture the level names that is
// missing (the walk keeps its level), the camera after a reload, the
// largest level, and the names the command line finds levels by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/walk_level.h"
#include "lib/diag/error_sink.h"
#include "tests/app/app_fixture.h"
#include "tests/lib/image/temp_dir.h"
#include "world/game.h"

namespace {

// Read in binary, so line endings come back as stored. A file that cannot be opened gives an empty
// string, not an error.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text between two markers of a file, without the lines holding them.
std::string between(const std::string& text, const std::string& after, const std::string& before) {
  // Both searches run forwards and the second starts on the line after the first marker. That lets
  // one string serve as both markers: with "```" twice, the rest of the opening fence's line is
  // skipped and the next fence ends the text. A missing marker gives an empty string.
  const size_t start = text.find(after);
  if (start == std::string::npos) return {};
  const size_t begin = text.find('\n', start) + 1;
  const size_t end = text.find(before, begin);
  if (end == std::string::npos) return {};
  return text.substr(begin, end - begin);
}

// Runs each test on a headless 320 x 240 screen with a Game on its built-in level, inside the
// texture folder, so bare texture names resolve there while the level files lie in a temporary
// folder of their own.
class LevelUse : public HeadlessProgram {
 protected:
  void SetUp() override {
    HeadlessProgram::SetUp();
    // The working directory belongs to the whole process, so it is saved before the change for
    // TearDown to put back; otherwise later tests would start in the texture folder.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(nullptr, 0, 320, 240, 32));
    game = new Game(&screen);
  }
  void TearDown() override {
    // The game was built on the screen, so it goes before the base fixture is torn down. After a
    // failed assertion in SetUp it is still null, which delete accepts.
    delete game;
    std::filesystem::current_path(previous);
    HeadlessProgram::TearDown();
  }
  // Writes the text as a level file and puts it in place.
  bool put(const std::string& text, std::string& fault, bool keep = false, const std::string& name = "a.level") {
    const std::string path = dir.file(name);
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read back. Truncating lets a test put several levels under one name.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    level::Level read;
    // A file that fails to read never reaches the game; whichever step fails leaves its message in
    // fault.
    return level::readLevelFile(path, read, fault) && game->useLevel(read, keep, fault);
  }
  std::filesystem::path previous;
  Game* game = nullptr;
  fixture::TempDir dir;
};

TEST_F(LevelUse, TheExamplesOfTheReadmeAndTheManualPageWalkAsPasted) {
  const std::string readme = between(fileText(VANTOREL_SOURCE_DIR "/README.md"), "<!-- level example -->",
                                     "<!-- end of level example -->");
  const std::string fromReadme = between(readme, "```", "```");
  const std::string fromManual = between(fileText(VANTOREL_SOURCE_DIR "/docs/man/vantorel.6"), "is a room with a pillar", ".fi");
  // The manual's cut may begin with formatting lines, so its example is taken from the level's own
  // first line.
  for (const std::string& example : {fromReadme, fromManual.substr(fromManual.find("vantorel-level"))}) {
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(std::count(example.begin(), example.end(), '\n'), 10) << example;
    std::string fault;
    ASSERT_TRUE(put(example, fault)) << fault << "\n" << example;
    EXPECT_EQ(game->map.width, 6);
    EXPECT_EQ(game->map.height, 5);
    ASSERT_NE(game->map.textureFor('x'), nullptr);
    EXPECT_TRUE(game->map.textureFor('x')->usableAsWall());
    // A cell is 1024 units wide, so a start at 1.5 is 1.5 * 1024 = 1536, the middle of cell 1.
    EXPECT_EQ(game->posX, 1536.0f);
  }
  EXPECT_EQ(fromReadme, fromManual.substr(fromManual.find("vantorel-level")));
}

TEST_F(LevelUse, AMissingTextureLeavesTheWalkOnItsLevel) {
  std::string fault;
  ASSERT_TRUE(put("vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n111\n1.1\n111\n", fault)) << fault;
  MipTexture* before = game->map.textureFor('1');
  // Moved off the start at 1536 but still inside cell 1, so a camera put back at the start would
  // show.
  game->posX = 1600.0f;
  EXPECT_FALSE(put("vantorel-level 1\nwall 1 = none.bmp\nstart = 2.5 2.5 0\ngrid\n11111\n1...1\n1...1\n1...1\n11111\n",
                   fault, false, "b.level"));
  EXPECT_EQ(fault, dir.file("b.level") + ":2:10: cannot load texture 'none.bmp': Could not open file : none.bmp: "
                                        "No such file or directory");
  EXPECT_EQ(game->map.width, 3);
  EXPECT_EQ(game->map.textureFor('1'), before);
  EXPECT_EQ(game->posX, 1600.0f);
  EXPECT_EQ(game->currentLevel.fileName, dir.file("a.level"));
}

TEST_F(LevelUse, ATextureBesideTheLevelFileComesFirst) {
  // Another image under the regular bricks' name: only the pixels can tell which of the two files
  // was loaded.
  std::filesystem::copy_file("bricks_graffity.bmp", dir.file("bricks_regular.bmp"));
  std::string fault;
  ASSERT_TRUE(put("vantorel-level 1\nwall 1 = bricks_regular.bmp\nstart = 1.5 1.5 0\ngrid\n111\n1.1\n111\n", fault))
      << fault;
  Game other(&screen);  // the built-in level's own regular bricks
  const MipTexture& beside = *game->map.textureFor('1');
  const MipTexture& own = *other.map.textureFor('1');
  ASSERT_EQ(beside.width, own.width);
  EXPECT_NE(std::memcmp(beside.levels[0], own.levels[0], size_t{beside.width} * beside.height * 4), 0);
}

struct CameraCase {
  const char* what;
  float x, y;          // the camera before the reload
  bool keep;           // a reload (a save) rather than a drop
  float expectX, expectY;
};

TEST_F(LevelUse, TheCameraStaysWhereItIsStillFreeElseGoesToTheStart) {
  const std::string open = "vantorel-level 1\nstart = 1.5 1.5 0.25\ngrid\n11111\n1...1\n1...1\n1...1\n11111\n";
  const std::string pillar = "vantorel-level 1\nstart = 1.5 1.5 0.25\ngrid\n11111\n1...1\n1.1.1\n1...1\n11111\n";
  // In cells, 2500 is 2 and 3500 is 3 (2500 / 1024 = 2.44, 3500 / 1024 = 3.42). The pillar fills
  // cell (2, 2), so only the second case's camera ends up in a wall.
  const CameraCase cases[] = {
      {"a save, the camera free", 2500.0f, 3500.0f, true, 2500.0f, 3500.0f},
      {"a save, the camera now in a wall", 2500.0f, 2500.0f, true, 1536.0f, 1536.0f},
      {"a drop, the camera free", 2500.0f, 3500.0f, false, 1536.0f, 1536.0f},
  };
  for (const CameraCase& c : cases) {
    std::string fault;
    // Each case starts again from the open level, so no camera or grid carries over from the case
    // before.
    ASSERT_TRUE(put(open, fault)) << fault;
    game->posX = c.x;
    game->posY = c.y;
    game->heading = 3.0f;
    ASSERT_TRUE(put(pillar, fault, c.keep)) << fault;
    EXPECT_EQ(game->posX, c.expectX) << c.what;
    EXPECT_EQ(game->posY, c.expectY) << c.what;
    // The heading goes with the position: both are kept, or both come from the start, whose
    // heading is 0.25.
    EXPECT_EQ(game->heading, c.expectX == c.x ? 3.0f : 0.25f) << c.what;
  }
}

TEST_F(LevelUse, TheLargestLevelIsWalked) {
  std::string text = "vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n" + std::string(1024, '1') + "\n";
  // The 1022 inner rows and the two solid ones make 1024, each 1 + 1022 + 1 cells wide. Every
  // seventh row is solid, which leaves corridors six rows deep.
  for (int r = 1; r < 1023; ++r) text += "1" + std::string(1022, r % 7 == 0 ? '2' : '.') + "1\n";
  text += std::string(1024, '1') + "\n";
  std::string fault;
  ASSERT_TRUE(put(text, fault)) << fault;
  EXPECT_EQ(game->map.width, 1024);
  EXPECT_EQ(game->map.height, 1024);
  game->renderView();  // every ray stays inside the grid
}

TEST(LevelNames, APlainNameIsAlsoLookedForAmongTheInstalledLevels) {
  fixture::TempDir dir;
  // The content is no valid level, as the lookup goes by the file's name alone.
  std::ofstream(dir.file("maze.level")) << "x";
  const std::string installed = dir.path().string();
  EXPECT_EQ(levelPathOf("maze", installed), dir.file("maze.level"));
  EXPECT_EQ(levelPathOf("maze.level", installed), dir.file("maze.level"));
  EXPECT_EQ(levelPathOf("./maze", installed), "./maze");  // a path is taken as it is
  EXPECT_EQ(levelPathOf("none", installed), "none");
  EXPECT_EQ(levelPathOf("maze", ""), "maze");
}

}  // namespace
