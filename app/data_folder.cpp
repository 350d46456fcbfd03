// Choosing the folder each texture is read from.
#include "app/data_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "lib/image/file_loader.h"
#include "lib/platform/i_executable.h"

// The data folder relative to the folder of the installed binary, set by the
// build from its install folders.
#ifndef VANTOREL_DATA_FROM_BINARY
#define VANTOREL_DATA_FROM_BINARY "../share/vantorel"
#endif

const char* const kTextureFiles[4] = {"bricks_regular.bmp", "bricks_graffity.bmp", "bricks_copyright.bmp",
                                      "ground.bmp"};

namespace {

namespace fs = std::filesystem;

// Only the kind of the entry is asked for: nothing is opened here, and a
// folder named like a texture is no texture.
bool holds(const std::string& folder, const char* name) {
  std::error_code error;
  return fs::is_regular_file(fs::path(folder) / name, error);
}

bool isFolder(const std::string& folder) {
  std::error_code error;
  return fs::is_directory(folder, error);
}

void addToList(std::string& list, const char* name) {
  if (!list.empty()) list += ", ";
  list += name;
}

}  // namespace

std::string installedDataFolder(const std::string& executablePath, const std::string& relativeFromBinary) {
  if (executablePath.empty()) return std::string();
  return (fs::path(executablePath).parent_path() / relativeFromBinary).lexically_normal().string();
}

DataFolderChoice chooseDataFolder(const std::string& requested, const std::string& currentFolder,
                                  const std::string& installed) {
  DataFolderChoice choice;
  std::string missing;
  if (!requested.empty()) {
    choice.folder = requested;
    for (int i = 0; i < 4; ++i) {
      choice.textureFolders[i] = requested;
      if (!holds(requested, kTextureFiles[i])) addToList(missing, kTextureFiles[i]);
    }
    if (!isFolder(requested)) {
      choice.warning = "texture folder '" + requested + "' not found; the walk starts without its textures";
    } else if (!missing.empty()) {
      choice.warning = "missing in '" + requested + "': " + missing + "; the walk starts without them";
    }
    return choice;
  }

  // Each texture on its own: the current folder's copy first, so that a
  // texture of the user's own beside the program's is the one read.
  for (int i = 0; i < 4; ++i) {
    if (holds(currentFolder, kTextureFiles[i])) continue;
    if (!installed.empty() && holds(installed, kTextureFiles[i])) {
      choice.textureFolders[i] = installed;
    } else {
      addToList(missing, kTextureFiles[i]);  // left to the current folder, as ever
    }
  }
  if (missing.empty()) return choice;
  const std::string places =
      installed.empty() ? std::string("the current folder") : "the current folder or in '" + installed + "'";
  choice.warning = "textures not found in " + places + " (missing: " + missing +
                   "); the walk starts without them (--data DIR names their folder)";
  return choice;
}

void applyDataFolderChoice(const DataFolderChoice& choice, KRVFileLoader& loader) {
  loader.folder = choice.folder;
  loader.folderOf.clear();
  for (int i = 0; i < 4; ++i) loader.folderOf[kTextureFiles[i]] = choice.textureFolders[i];
}

void useDataFolder(const std::string& requested) {
  const std::string installed = installedDataFolder(platform::executablePath(), VANTOREL_DATA_FROM_BINARY);
  const DataFolderChoice choice = chooseDataFolder(requested, ".", installed);
  applyDataFolderChoice(choice, fileLoader);
  if (!choice.warning.empty()) std::fprintf(stderr, "vantorel: %s\n", choice.warning.c_str());
}
