// File services of the platform seam: opening a file for reading that is
// sure to be a regular file, without ever blocking on the way.
#pragma once

#include <cstdio>

namespace platform {

// Opens fileName for binary reading as a stream. Null when the name is
// null, cannot be opened, or names anything but a regular file (or a
// symbolic link to one): a FIFO, a directory, a device or a socket is
// refused without being read, and the open itself never waits for a writer.
std::FILE* openRegularFileForReading(const char* fileName);

}  // namespace platform
