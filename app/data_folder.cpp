// Choosing the folder the textures are read from.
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

// The texture files that folder lacks, as "a.bmp, b.bmp"; empty when it has
// all four. Only the kind of each entry is asked for: nothing is opened here.
std::string missingTextures(const std::string& folder) {
  std::string missing;
  for (const char* name : kTextureFiles) {
    std::error_code error;
    if (fs::is_regular_file(fs::path(folder) / name, error)) continue;
    if (!missing.empty()) missing += ", ";
    missing += name;
  }
  return missing;
}

bool isFolder(const std::string& folder) {
  std::error_code error;
  return fs::is_directory(folder, error);
}

}  // namespace

std::string installedDataFolder(const std::string& executablePath, const std::string& relativeFromBinary) {
  if (executablePath.empty()) return std::string();
  return (fs::path(executablePath).parent_path() / relativeFromBinary).lexically_normal().string();
}

DataFolderChoice chooseDataFolder(const std::string& requested, const std::string& currentFolder,
                                  const std::string& installed) {
  DataFolderChoice choice;
  if (!requested.empty()) {
    choice.folder = requested;
    if (!isFolder(requested)) {
      choice.warning = "texture folder '" + requested + "' not found; the walk starts without its textures";
    } else if (const std::string missing = missingTextures(requested); !missing.empty()) {
      choice.warning = "missing in '" + requested + "': " + missing + "; the walk starts without them";
    }
    return choice;
  }

  const std::string missingHere = missingTextures(currentFolder);
  if (missingHere.empty()) return choice;
  if (!installed.empty() && missingTextures(installed).empty()) {
    choice.folder = installed;
    return choice;
  }
  // Neither place has them all: the current folder, as a walk started from a
  // folder with some of its textures always did.
  const std::string places =
      installed.empty() ? std::string("the current folder") : "the current folder or in '" + installed + "'";
  choice.warning = "textures not found in " + places + " (missing: " + missingHere +
                   "); the walk starts without them (--data DIR names their folder)";
  return choice;
}

void useDataFolder(const std::string& requested) {
  const std::string installed = installedDataFolder(platform::executablePath(), VANTOREL_DATA_FROM_BINARY);
  const DataFolderChoice choice = chooseDataFolder(requested, ".", installed);
  fileLoader.folder = choice.folder;
  if (!choice.warning.empty()) std::fprintf(stderr, "vantorel: %s\n", choice.warning.c_str());
}
