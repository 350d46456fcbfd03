// Reading files of the platform seam: opening a file for reading that is
// sure to be a regular file, without ever blocking on the way; reading a
// small file (the settings) whole as hostile input; and the system's reason,
// in words, for the last file operation that failed, which the writing
// service (i_file_write.h) remembers too.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// Opens fileName for binary reading as a stream. Null when the name is
// null, cannot be opened, or names anything but a regular file (or a
// symbolic link to one): a FIFO, a directory, a device or a socket is
// refused without being read, and the open itself never waits for a writer.
// A failure is remembered for lastFileErrorText.
std::FILE* openRegularFileForReading(const char* fileName);

enum class SmallFileRead {
  kRead,        // contents holds the whole file
  kMissing,     // nothing by that name (or a folder on the way is missing)
  kDirectory,   // a folder stands there
  kNotRegular,  // a FIFO, a device, a socket: never opened
  kUnreadable,  // exists but cannot be opened or read; reason says why
  kTooLarge,    // larger than the limit; nothing is kept
};

// Reads a regular file of at most maxBytes. The name is checked before it is
// opened and the open never blocks, so a FIFO or a device put in its place
// is refused without being touched. reason: the system's words for a failure.
SmallFileRead readSmallFile(const char* path, size_t maxBytes, std::string& contents, std::string& reason);

// The system's reason for the last file operation that failed on the calling
// thread: "No such file or directory", "Permission denied", "No space left on
// device", "Read-only file system", "not a regular file", ... Failures of this
// seam's own services are remembered by the seam; after a failed call of the
// C library's streams (fopen, fwrite, fflush, fclose) call noteFileError()
// at once, before anything else can change the C library's error code.
// Empty when nothing has failed yet. The text stays valid until the next
// file operation of this thread.
const char* lastFileErrorText();

// Remembers the C library's error code of the call that just failed as the
// last file error.
void noteFileError();

// Remembers "not a regular file" as the last file error: a name the seam
// refused to read or replace because it names a FIFO, a device or a socket.
void noteNotRegularFile();

}  // namespace platform
