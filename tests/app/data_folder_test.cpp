// Choosing the texture folder: --data first, then the current folder when it
// holds all four textures, then the installed folder beside the binary; a
// warning whenever textures will be missing, and none otherwise.
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/lib/image/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A folder with the named texture files (their content does not matter here).
std::string folderWith(const fixture::TempDir& dir, const std::string& name, int textureCount) {
  const fs::path folder = dir.path() / name;
  fs::create_directories(folder);
  for (int i = 0; i < textureCount; ++i) std::ofstream(folder / kTextureFiles[i]) << "x";
  return folder.string();
}

TEST(DataFolder, InstalledFolderIsRelativeToTheBinary) {
  EXPECT_EQ(installedDataFolder("/usr/bin/vantorel", "../share/vantorel"), "/usr/share/vantorel");
  EXPECT_EQ(installedDataFolder("/tmp/x/usr/local/bin/vantorel", "../share/vantorel"),
            "/tmp/x/usr/local/share/vantorel");
  EXPECT_EQ(installedDataFolder("/opt/v/games/vantorel", "../../usr/share/games/vantorel"),
            "/opt/usr/share/games/vantorel");
  EXPECT_EQ(installedDataFolder("", "../share/vantorel"), "");
}

TEST(DataFolder, ChoosesInOrderOfPreference) {
  fixture::TempDir dir;
  const std::string full = folderWith(dir, "full", 4);
  const std::string partial = folderWith(dir, "partial", 2);
  const std::string empty = folderWith(dir, "empty", 0);
  const std::string installed = folderWith(dir, "share/vantorel", 4);
  const std::string nowhere = (dir.path() / "nowhere").string();

  const struct {
    const char* label;
    std::string requested, current, installed;
    std::string folder;
    bool warns;
  } cases[] = {
      {"the current folder as ever", "", full, installed, "", false},
      {"installed when the current folder lacks one", "", partial, installed, installed, false},
      {"installed when the current folder has none", "", empty, installed, installed, false},
      {"current when the installed folder is not there", "", partial, nowhere, "", true},
      {"current when the installed folder is unknown", "", empty, "", "", true},
      {"current when the installed folder is partial", "", empty, partial, "", true},
      {"--data before a full current folder", full, full, installed, full, false},
      {"--data even when it lacks textures", partial, full, installed, partial, true},
      {"--data even when it does not exist", nowhere, full, installed, nowhere, true},
  };
  for (const auto& c : cases) {
    const DataFolderChoice choice = chooseDataFolder(c.requested, c.current, c.installed);
    EXPECT_EQ(choice.folder, c.folder) << c.label;
    EXPECT_EQ(!choice.warning.empty(), c.warns) << c.label << ": " << choice.warning;
  }
}

TEST(DataFolder, WarningsNameThePlacesAndTheFiles) {
  fixture::TempDir dir;
  const std::string partial = folderWith(dir, "partial", 2);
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
  const std::string odd = folderWith(dir, "odd", 3);
  fs::create_directories(fs::path(odd) / "ground.bmp");
  const DataFolderChoice choice = chooseDataFolder("", odd, "");
  EXPECT_NE(choice.warning.find("missing: ground.bmp)"), std::string::npos) << choice.warning;
}

}  // namespace
