// The folder of the file loader: where relative file names are looked up.
#include "lib/image/file_loader.h"

std::string KRVFileLoader::resolve(const char* fileName) const {
  const std::string name = fileName != nullptr ? fileName : "";
  if (folder.empty() || name.empty() || name[0] == '/') return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}
