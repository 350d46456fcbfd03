// Choosing the texture folders: all from --data when given; else each texture
// from the current folder where it is there, then from the installed folder
// beside the binary; a warning whenever textures will be missing, and none
// otherwise.
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lib/image/file_loader.h"
#include "tests/lib/image/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A folder with the texture files whose bits are set in mask (bit i:
// kTextureFiles[i]; their content does not matter here).
std::string folderWith(const fixture::TempDir& dir, const std::string& name, unsigned mask) {
  const fs::path folder = dir.path() / name;
  fs::create_directories(folder);
  for (int i = 0; i < 4; ++i) {
    // The shift binds tighter than the &, so 0b0010 gives 1 only at i = 1 and creates just
    // kTextureFiles[1]. The temporary stream closes at the end of the statement, so the file is
    // there before any folder is chosen.
    if ((mask >> i & 1u) != 0) std::ofstream(folder / kTextureFiles[i]) << "x";
  }
  return folder.string();
}

// The relative part is joined to the binary's folder and each ".." is folded away: /usr/bin with
// ../share/vantorel gives /usr/share/vantorel. The test creates none of these paths.
TEST(DataFolder, InstalledFolderIsRelativeToTheBinary) {
  EXPECT_EQ(installedDataFolder("/usr/bin/vantorel", "../share/vantorel"), "/usr/share/vantorel");
  EXPECT_EQ(installedDataFolder("/tmp/x/usr/local/bin/vantorel", "../share/vantorel"),
            "/tmp/x/usr/local/share/vantorel");
  // Two steps up from /opt/v/games: first /opt/v, then /opt, and the rest goes below that.
  EXPECT_EQ(installedDataFolder("/opt/v/games/vantorel", "../../usr/share/games/vantorel"),
            "/opt/usr/share/games/vantorel");
  EXPECT_EQ(installedDataFolder("", "../share/vantorel"), "");
}

TEST(DataFolder, ChoosesEachTextureOnItsOwn) {
  fixture::TempDir dir;
  const std::string full = folderWith(dir, "full", 0b1111);
  const std::string graffitiOnly = folderWith(dir, "graffiti", 0b0010);
  const std::string firstTwo = folderWith(dir, "first_two", 0b0011);
  const std::string lastTwo = folderWith(dir, "last_two", 0b1100);
  const std::string empty = folderWith(dir, "empty", 0b0000);
  const std::string installed = folderWith(dir, "share/vantorel", 0b1111);
  // Built as a path but never created, so it plays an installed folder that does not exist.
  const std::string nowhere = (dir.path() / "nowhere").string();

  // Per texture (regular, graffiti, copyright, ground): C = the current
  // folder, I = the installed folder, D = the --data folder. missing: what
  // the warning lists; none = no warning.
  const struct {
    const char* label;
    std::string requested, current, installed;
    // One letter per texture, at the same index as kTextureFiles: "ICII" takes index 1 from the
    // current folder and the other three from the installed one.
    const char* from;
    const char* missing;
  } cases[] = {
      {"the current folder as ever", "", full, installed, "CCCC", nullptr},
      {"the user's own graffiti beside the installed rest", "", graffitiOnly, installed, "ICII", nullptr},
      {"half here, half installed", "", firstTwo, installed, "CCII", nullptr},
      {"installed when the current folder has none", "", empty, installed, "IIII", nullptr},
      {"each from the one folder that has it", "", firstTwo, lastTwo, "CCII", nullptr},
      {"the missing ones left to the current folder", "", graffitiOnly, lastTwo, "CCII",
       "bricks_regular.bmp"},
      {"current when the installed folder is not there", "", firstTwo, nowhere, "CCCC",
       "bricks_copyright.bmp, ground.bmp"},
      {"current when the installed folder is unknown", "", empty, "", "CCCC",
       "bricks_regular.bmp, bricks_graffity.bmp, bricks_copyright.bmp, ground.bmp"},
      {"--data before a full current folder", full, full, installed, "DDDD", nullptr},
      {"--data alone even when it lacks textures", firstTwo, full, installed, "DDDD",
       "bricks_copyright.bmp, ground.bmp"},
  };
  for (const auto& c : cases) {
    const DataFolderChoice choice = chooseDataFolder(c.requested, c.current, c.installed);
    EXPECT_EQ(choice.folder, c.requested) << c.label;
    for (int i = 0; i < 4; ++i) {
      // C expects an empty string, not c.current: a texture of the current folder carries no
      // folder, and neither does one that was found nowhere.
      const std::string expected = c.from[i] == 'I' ? c.installed : c.from[i] == 'D' ? c.requested : std::string();
      EXPECT_EQ(choice.textureFolders[i], expected) << c.label << ": " << kTextureFiles[i];
    }
    if (c.missing == nullptr) {
      EXPECT_EQ(choice.warning, "") << c.label;
    } else {
      // The whole list, and nothing more: ": LIST)" or ": LIST;".
      const std::string list = std::string(": ") + c.missing;
      // The leading ": " pins the start of the list: if another texture were listed before the
      // expected ones, a comma and not a colon would precede them and the search would fail.
      const size_t at = choice.warning.find(list);
      // A list that was not found gives '\0', which fails the check below. If the list ends the
      // warning, the index equals size(), where operator[] also returns '\0'.
      const char after = at == std::string::npos ? '\0' : choice.warning[at + list.size()];
      EXPECT_TRUE(after == ')' || after == ';') << c.label << ": " << choice.warning;
    }
  }
}

TEST(DataFolder, TheLoaderReadsEachTextureFromItsChosenFolder) {
  fixture::TempDir dir;
  const std::string graffitiOnly = folderWith(dir, "graffiti", 0b0010);
  const std::string installed = folderWith(dir, "share/vantorel", 0b1111);
  KRVFileLoader loader;
  // A folder left from before, which the next line must replace: otherwise other.bmp, which is not
  // one of the four, would resolve below /stale.
  loader.folder = "/stale";
  applyDataFolderChoice(chooseDataFolder("", graffitiOnly, installed), loader);
  // A bare name leaves the lookup to the process's own current folder, which this test does not
  // change; only names are compared.
  EXPECT_EQ(loader.resolve("bricks_graffity.bmp"), "bricks_graffity.bmp");
  EXPECT_EQ(loader.resolve("ground.bmp"), installed + "/ground.bmp");
  EXPECT_EQ(loader.resolve("bricks_regular.bmp"), installed + "/bricks_regular.bmp");
  EXPECT_EQ(loader.resolve("other.bmp"), "other.bmp");

  // The same loader is used again, so the installed folder that the first choice gave ground.bmp
  // has to go. The requested folder wins although ground.bmp is not in it.
  applyDataFolderChoice(chooseDataFolder(graffitiOnly, ".", installed), loader);
  EXPECT_EQ(loader.resolve("ground.bmp"), graffitiOnly + "/ground.bmp");
  EXPECT_EQ(loader.resolve("other.bmp"), graffitiOnly + "/other.bmp");
}

TEST(DataFolder, WarningsNameThePlacesAndTheFiles) {
  fixture::TempDir dir;
  const std::string partial = folderWith(dir, "partial", 0b0011);
  const std::string nowhere = (dir.path() / "nowhere").string();

  EXPECT_EQ(chooseDataFolder(nowhere, ".", "").warning,
            "texture folder '" + nowhere + "' not found; the walk starts without its textures");
  EXPECT_EQ(chooseDataFolder(partial, ".", "").warning,
            "missing in '" + partial + "': bricks_copyright.bmp, ground.bmp; the walk starts without them");
  EXPECT_EQ(chooseDataFolder("", partial, nowhere).warning,
            "textures not found in the current folder or in '" + nowhere +
                "' (missing: bricks_copyright.bmp, ground.bmp); the walk starts without them"
                " (--data DIR names their folder)");
  EXPECT_EQ(chooseDataFolder("", partial, "").warning,
            "textures not found in the current folder (missing: bricks_copyright.bmp, ground.bmp); the walk starts "
            "without them (--data DIR names their folder)");
}

TEST(DataFolder, AFolderNamedLikeATextureIsNoTexture) {
  fixture::TempDir dir;
  const std::string odd = folderWith(dir, "odd", 0b0111);
  // The mask left out bit 3, ground.bmp. A folder takes that name here, so a check that the path
  // merely exists would count the texture as present.
  fs::create_directories(fs::path(odd) / "ground.bmp");
  const DataFolderChoice choice = chooseDataFolder("", odd, "");
  // With "missing: " right before the name and ")" right after it, no other texture can be in the
  // list.
  EXPECT_NE(choice.warning.find("missing: ground.bmp)"), std::string::npos) << choice.warning;
}

}  // namespace
