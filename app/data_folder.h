// Where the walk reads its four textures from: all from the folder named
// with --data; else each texture from the current folder where it is there
// (by its plain name, as ever), else from the data folder installed beside
// the program, found from the executable's own location so that a moved
// installation still works. A user's own texture in the current folder is
// read even when the others come from the installed folder.
#pragma once

#include <string>

class KRVFileLoader;

// The four texture files the game loads.
extern const char* const kTextureFiles[4];

struct DataFolderChoice {
  std::string folder;               // for KRVFileLoader::folder: --data DIR; empty = the current folder
  std::string textureFolders[4];    // per texture of kTextureFiles: its folder; empty = the current folder
  std::string warning;              // one line for the user when textures will be missing; empty otherwise
};

// The installed data folder of a program at executablePath: the folder
// relative to the executable's folder, normalised. Empty when the path is.
std::string installedDataFolder(const std::string& executablePath, const std::string& relativeFromBinary);

// requested: the value of --data (empty when not given). currentFolder: the
// folder to look into for the current folder's textures. installed: the
// installed data folder (may be empty when unknown).
DataFolderChoice chooseDataFolder(const std::string& requested, const std::string& currentFolder,
                                  const std::string& installed);

// Points loader at the chosen folders: its folder, and each texture's own.
void applyDataFolderChoice(const DataFolderChoice& choice, KRVFileLoader& loader);

// Chooses for this process, applies the choice to the global file loader,
// and prints the warning, if any, on stderr.
void useDataFolder(const std::string& requested);
