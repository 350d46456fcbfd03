// Reading files on Linux. The name is checked with stat before it is opened,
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

#include "lib/platform/file_fault_hook.h"

namespace platform {
namespace {

// errno of the last failure; kNotRegular for a name that opened but is not
// a regular file (the system has no code of its own for that refusal).
constexpr int kNotRegular = -1;
thread_local int lastError = 0;

void remember(int code) { lastError = code; }

}  // namespace

const char* lastFileErrorText() {
  if (lastError == 0) return "";
  if (lastError == kNotRegular) return "not a regular file";
  return std::strerror(lastError);
}

void noteFileError() { remember(errno != 0 ? errno : EIO); }

void noteNotRegularFile() { remember(kNotRegular); }

std::FILE* openRegularFileForReading(const char* fileName) {
  if (fileName == nullptr) {
    remember(EINVAL);
    return nullptr;
  }
  if (const int injected = injectedFault(FileStep::kOpenForReading); injected != 0) {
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

SmallFileRead readSmallFile(const char* path, size_t maxBytes, std::string& contents, std::string& reason) {
  contents.clear();
  reason.clear();
  if (const int injected = injectedFault(FileStep::kOpenForReading); injected != 0) {
    remember(injected);
    reason = lastFileErrorText();
    return injected == ENOENT ? SmallFileRead::kMissing : SmallFileRead::kUnreadable;
  }
  struct stat named {};
  if (stat(path, &named) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return SmallFileRead::kMissing;
    reason = std::strerror(errno);
    return SmallFileRead::kUnreadable;
  }
  if (S_ISDIR(named.st_mode)) return SmallFileRead::kDirectory;
  if (!S_ISREG(named.st_mode)) return SmallFileRead::kNotRegular;
  if (static_cast<unsigned long long>(named.st_size) > maxBytes) return SmallFileRead::kTooLarge;

  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return SmallFileRead::kUnreadable;
  }
  struct stat opened {};
  if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(descriptor);
    return SmallFileRead::kNotRegular;
  }
  // Read one byte past the limit: a file that grew since the check is still refused.
  std::string buffer(maxBytes + 1, '\0');
  size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = read(descriptor, buffer.data() + total, buffer.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      close(descriptor);
      return SmallFileRead::kUnreadable;
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  close(descriptor);
  if (total > maxBytes) return SmallFileRead::kTooLarge;
  buffer.resize(total);
  contents = std::move(buffer);
  return SmallFileRead::kRead;
}

}  // namespace platform
