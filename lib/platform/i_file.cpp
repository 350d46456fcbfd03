// File services on Linux. The name is checked with stat before it is opened,
// so that a device is never opened at all (opening some devices acts on
// them); the open is non-blocking, so that a FIFO put in the file's place
// since the check cannot stall it, and fstat checks the opened file again.
// The reason for a failure is errno at the moment of the failure, kept per
// thread, so that later calls (close on the way out) cannot change it.
#include "lib/platform/i_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {
namespace {

// errno of the last failure; kNotRegular for a name that opened but is not
// a regular file (the system has no code of its own for that refusal).
constexpr int kNotRegular = -1;
thread_local int lastError = 0;
thread_local FileFault pendingFault = FileFault::kNone;

void remember(int code) { lastError = code; }

int faultCode(FileFault fault) {
  switch (fault) {
    case FileFault::kNoSuchFile: return ENOENT;
    case FileFault::kPermissionDenied: return EACCES;
    case FileFault::kNoSpace: return ENOSPC;
    case FileFault::kReadOnlyFileSystem: return EROFS;
    case FileFault::kNone: break;
  }
  return 0;
}

// The injected fault's code, once; 0 when none is pending.
int takeInjectedFault() {
  const int code = faultCode(pendingFault);
  pendingFault = FileFault::kNone;
  return code;
}

}  // namespace

const char* lastFileErrorText() {
  if (lastError == 0) return "";
  if (lastError == kNotRegular) return "not a regular file";
  return std::strerror(lastError);
}

void noteFileError() { remember(errno != 0 ? errno : EIO); }

void noteNotRegularFile() { remember(kNotRegular); }

void injectFileFault(FileFault fault) { pendingFault = fault; }

std::FILE* openRegularFileForReading(const char* fileName) {
  if (fileName == nullptr) {
    remember(EINVAL);
    return nullptr;
  }
  if (const int injected = takeInjectedFault(); injected != 0) {
    remember(injected);
    return nullptr;
  }
  struct stat named {};
  if (stat(fileName, &named) != 0) {
    remember(errno);
    return nullptr;
  }
  if (S_ISDIR(named.st_mode)) {
    remember(EISDIR);
    return nullptr;
  }
  if (!S_ISREG(named.st_mode)) {
    remember(kNotRegular);
    return nullptr;
  }

  const int descriptor = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    remember(errno);
    return nullptr;
  }
  struct stat opened {};
  const int flags = fcntl(descriptor, F_GETFL);
  // Reads of a regular file never wait anyway; the stream gets an ordinary
  // blocking descriptor all the same.
  if (fstat(descriptor, &opened) != 0 || flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    remember(errno);
    close(descriptor);
    return nullptr;
  }
  if (!S_ISREG(opened.st_mode)) {
    remember(kNotRegular);
    close(descriptor);
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) {
    remember(errno);
    close(descriptor);
  }
  return stream;
}

namespace {

// Writes all of bytes to descriptor, through short writes and interrupts.
bool writeAll(int descriptor, const void* bytes, size_t size) {
  const auto* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = write(descriptor, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// A device or a pipe: written as it is, opened without waiting for a reader.
bool writeInPlace(const char* path, const void* bytes, size_t size) {
  const int descriptor = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    remember(errno);
    return false;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  const bool written =
      flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(descriptor, bytes, size);
  if (!written) remember(errno);
  if (close(descriptor) != 0 && written) {
    remember(errno);
    return false;
  }
  return written;
}

// The new file beside path: path + ".new-PID-N", created exclusively, with
// the mode a new file of this process gets. -1 when it cannot be made.
int createBeside(const std::string& path, std::string& temporary) {
  static unsigned attempt = 0;
  for (int tries = 0; tries < 100; ++tries) {
    temporary = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt++);
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

bool replaceFile(const char* path, const void* bytes, size_t size) {
  if (path == nullptr || path[0] == '\0' || (bytes == nullptr && size > 0)) {
    remember(EINVAL);
    return false;
  }
  if (const int injected = takeInjectedFault(); injected != 0) {
    remember(injected);
    return false;
  }
  struct stat existing {};
  if (stat(path, &existing) == 0) {
    if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode)) return writeInPlace(path, bytes, size);
    if (S_ISDIR(existing.st_mode)) {
      remember(EISDIR);
      return false;
    }
    if (!S_ISREG(existing.st_mode)) {
      remember(kNotRegular);
      return false;
    }
  }

  std::string temporary;
  const int descriptor = createBeside(path, temporary);
  if (descriptor < 0) {
    remember(errno);
    return false;
  }
  bool done = writeAll(descriptor, bytes, size) && fsync(descriptor) == 0;
  if (!done) remember(errno);
  if (close(descriptor) != 0 && done) {
    remember(errno);
    done = false;
  }
  if (done && rename(temporary.c_str(), path) != 0) {
    remember(errno);
    done = false;
  }
  if (!done) {
    const int kept = lastError;
    unlink(temporary.c_str());
    lastError = kept;
  }
  return done;
}

}  // namespace platform
