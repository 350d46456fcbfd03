// File services on Linux. The name is checked with stat before it is opened,
// so that a device is never opened at all (opening some devices acts on
// them); the open is non-blocking, so that a FIFO put in the file's place
// since the check cannot stall it, and fstat checks the opened file again.
#include "lib/platform/i_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::FILE* openRegularFileForReading(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  struct stat named {};
  if (stat(fileName, &named) != 0 || !S_ISREG(named.st_mode)) return nullptr;

  const int descriptor = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat opened {};
  const int flags = fcntl(descriptor, F_GETFL);
  // Reads of a regular file never wait anyway; the stream gets an ordinary
  // blocking descriptor all the same.
  if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0 ||
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(descriptor);
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) close(descriptor);
  return stream;
}

}  // namespace platform
