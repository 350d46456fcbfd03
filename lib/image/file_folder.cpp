// The folders of the file loader: where relative file names are looked up,
// one folder for all and, before it, folders for single names.
#include "lib/image/file_loader.h"

std::string KRVFileLoader::resolve(const char* fileName) const {
  const std::string name = fileName != nullptr ? fileName : "";
  if (name.empty() || name[0] == '/') return name;
  const auto own = folderOf.find(name);
  const std::string& base = own != folderOf.end() ? own->second : folder;
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}
