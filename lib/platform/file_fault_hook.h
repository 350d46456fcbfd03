// The one point where a test can make a file operation of this seam fail.
// The shipping build holds no fault code: the hook is a weak reference that
// stays null unless the test-only library (testing/file_faults.cpp) is
// linked in and defines it.
#pragma once

#include <cstddef>

namespace platform {

// The steps of reading and writing files that a fault can stand in for.
enum class FileStep {
  kOpenForReading,  // openRegularFileForReading, readSmallFile
  kCreate,          // the exclusive create of a new version or a new file
  kWrite,           // bytes written into a new version
  kSync,            // the fsync before a new version takes the file's place
  kRename,          // the rename of a new version into the file's place
  kLink,            // the hard link of a new file under its final name
};

// Defined by the test-only library. Returns the error code the step fails
// with (0: the step goes ahead); for kWrite, bytes is the size about to be
// written and may be lowered to the part that still succeeds.
[[gnu::weak]] int fileFaultAt(FileStep step, size_t& bytes);

// 0 in the shipping build.
inline int injectedFault(FileStep step, size_t& bytes) { return fileFaultAt != nullptr ? fileFaultAt(step, bytes) : 0; }
inline int injectedFault(FileStep step) {
  size_t none = 0;
  return injectedFault(step, none);
}

}  // namespace platform
