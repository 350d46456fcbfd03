// File services of the platform seam for files the program writes: a new
// version of a file is written under a name of its own beside the file
// (created exclusively, so that two writers never share one), and put in the
// file's place whole by a rename once it is complete and on the disk. Until
// then the old file stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class NewFileVersion {
 public:
  NewFileVersion() = default;
  ~NewFileVersion();  // discards a version not yet put in place
  NewFileVersion(const NewFileVersion&) = delete;
  NewFileVersion& operator=(const NewFileVersion&) = delete;

  // Creates the new, empty version of path beside it. Refused when path
  // names something other than a regular file (a device, a FIFO, a folder:
  // the rename would replace it). False with lastFileErrorText() (i_file.h) saying why.
  bool create(const char* path);

  // Writes all the bytes at this offset; false with lastFileErrorText(). A
  // write that failed part way may have left some of the bytes.
  bool writeAt(int64_t offset, const uint8_t* bytes, size_t size);

  // Cuts the new version to this size (never needs room on the disk).
  bool truncate(int64_t size);

  // Flushes the new version to the disk and renames it into the file's
  // place. False with lastFileErrorText(); the new version is removed then and
  // the file left as it was.
  bool putInPlace();

  // Closes and removes the new version; the file stays as it was.
  void discard();

  bool isOpen() const { return descriptor >= 0; }
  // The name the new version is written under.
  const std::string& temporaryPath() const { return temporary; }

 private:
  int descriptor = -1;
  std::string target;
  std::string temporary;
};

}  // namespace platform
