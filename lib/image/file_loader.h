// Whole-file loading: KRVFileLoader opens a file by name and hands back a
// KRVFileData that owns the bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "lib/diag/object.h"

class KRVFileData : public KRVObject {
 public:
  KRVFileData() = default;
  ~KRVFileData() override;

  void allocate(int32_t byteCount);
  void setBuffer(uint8_t* buffer, int32_t byteCount);
  void getBuffer(uint8_t** buffer, int32_t* byteCount) const;

  uint8_t* bytes = nullptr;
  int32_t size = 0;
};

class KRVFileLoader : public KRVObject {
 public:
  KRVFileLoader() = default;
  ~KRVFileLoader() override = default;

  virtual KRVFileData* open(const char* fileName);

  // The path open() reads for a name: a relative name inside folder, an
  // absolute one (or any name while folder is empty) as it is.
  std::string resolve(const char* fileName) const;

  // The folder relative names are read from; empty means the current folder.
  std::string folder;

  // Names read from a folder of their own instead of folder (each of the
  // walk's textures from where it was found); an empty folder here is the
  // current folder.
  std::map<std::string, std::string> folderOf;

  // Why the last open() gave none, in the system's words ("No such file or
  // directory", "Permission denied", ...): for the line that names the file,
  // beside the reported message. Empty after an open that succeeded.
  std::string failure;
};

// The size of an open stream in bytes; the stream position is kept. -1 when
// the stream has no size or the size does not fit a signed 32-bit count
// (files of 2^31 bytes or more cannot be loaded).
int32_t KRVFileSize(std::FILE* stream);

// KRVFileLoader::open on the global loader.
KRVFileData* KRVLoadFile(const char* fileName);

// The global file loader, the fifth of the five globals.
extern KRVFileLoader fileLoader;
