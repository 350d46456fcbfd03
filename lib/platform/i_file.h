// File services of the platform seam: opening a file for reading that is
// sure to be a regular file, without ever blocking on the way; writing a
// whole file so that it is replaced at once or not at all; the system's
// reason, in words, for the last file operation that failed; and faults a
// test can inject into the next file operation (root ignores permission
// bits, so a denied open cannot otherwise be shown in-process).
#pragma once

#include <cstddef>
#include <cstdio>

namespace platform {

// Opens fileName for binary reading as a stream. Null when the name is
// null, cannot be opened, or names anything but a regular file (or a
// symbolic link to one): a FIFO, a directory, a device or a socket is
// refused without being read, and the open itself never waits for a writer.
// A failure is remembered for lastFileErrorText.
std::FILE* openRegularFileForReading(const char* fileName);

// Writes size bytes as the file path. A regular file (or a new name) is
// replaced whole: the bytes go into a new file created exclusively beside it,
// are synced, and that file is renamed into its place, so that a failure
// leaves the old file as it was and no half-written file under the name. A
// name that is a character device or a FIFO (/dev/stdout, a pipe) cannot be
// replaced and is written in place, without waiting for a reader; any other
// kind of file is refused. False on failure, remembered for lastFileErrorText.
bool replaceFile(const char* path, const void* bytes, size_t size);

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

// A fault the next file operation of this seam reports instead of doing its
// work (openRegularFileForReading, replaceFile): for tests of
// messages about faults a test cannot cause for real. kNone clears it.
enum class FileFault {
  kNone,
  kNoSuchFile,
  kPermissionDenied,
  kNoSpace,
  kReadOnlyFileSystem,
};
void injectFileFault(FileFault fault);

}  // namespace platform
