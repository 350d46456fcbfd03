// Where the walk reads its four textures from: the folder named with --data;
// else the current folder when it holds all four (relative names, as ever);
// else the data folder installed beside the program, found from the
// executable's own location so that a moved installation still works.
#pragma once

#include <string>

struct DataFolderChoice {
  std::string folder;   // for KRVFileLoader::folder; empty = the current folder
  std::string warning;  // one line for the user when textures will be missing; empty otherwise
};

// The four texture files the game loads.
extern const char* const kTextureFiles[4];

// The installed data folder of a program at executablePath: the folder
// relative to the executable's folder, normalised. Empty when the path is.
std::string installedDataFolder(const std::string& executablePath, const std::string& relativeFromBinary);

// requested: the value of --data (empty when not given). currentFolder: the
// folder to look into for the current folder's textures. installed: the
// installed data folder (may be empty when unknown).
DataFolderChoice chooseDataFolder(const std::string& requested, const std::string& currentFolder,
                                  const std::string& installed);

// Chooses for this process, sets the global file loader's folder, and prints
// the warning, if any, on stderr.
void useDataFolder(const std::string& requested);
