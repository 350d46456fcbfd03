// Small files on Linux: a stat-checked, non-blocking read, and the
// replacement by exclusive create, write, fsync, rename and a synced folder.
#include "lib/platform/i_small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace platform {
namespace {

std::string systemReason(int error) { return std::strerror(error); }

// Makes every missing folder on the way to (and including) folder, as the
// user's own (0700, as the desktop's conventions ask for settings folders).
bool makeFolders(const std::string& folder, std::string& reason) {
  if (folder.empty()) return true;
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    reason = "'" + folder + "' is not a folder";
    return false;
  }
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash), reason)) return false;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = "cannot make folder '" + folder + "': " + systemReason(errno);
    return false;
  }
  return true;
}

// The file a symbolic link leads to, else the path itself.
std::string followLinks(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a dangling link is replaced by the file
  std::string target = resolved;
  std::free(resolved);
  return target;
}

bool writeAll(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// A name no other writer (thread or process) uses at the same time.
std::string temporaryNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(seed) + "-" +
         std::to_string(counter.fetch_add(1));
}

}  // namespace

SmallFileRead readSmallFile(const char* path, size_t maxBytes, std::string& contents, std::string& reason) {
  contents.clear();
  reason.clear();
  struct stat named {};
  if (stat(path, &named) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return SmallFileRead::kMissing;
    reason = systemReason(errno);
    return SmallFileRead::kUnreadable;
  }
  if (S_ISDIR(named.st_mode)) return SmallFileRead::kDirectory;
  if (!S_ISREG(named.st_mode)) return SmallFileRead::kNotRegular;
  if (static_cast<unsigned long long>(named.st_size) > maxBytes) return SmallFileRead::kTooLarge;

  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = systemReason(errno);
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
      reason = systemReason(errno);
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

bool replaceFileAtomically(const std::string& requested, const std::string& bytes, std::string& reason) {
  reason.clear();
  const std::string path = followLinks(requested);
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  if (slash != std::string::npos && !makeFolders(folder, reason)) return false;

  // The new file keeps the permissions of the one it replaces.
  mode_t mode = 0644;
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
    temporary = temporaryNameBeside(path);
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) {
    reason = "cannot create '" + temporary + "': " + systemReason(errno);
    return false;
  }
  const bool written = writeAll(descriptor, bytes) && fchmod(descriptor, mode) == 0 && fsync(descriptor) == 0;
  const int writeError = errno;
  if (close(descriptor) != 0 || !written) {
    reason = "cannot write '" + temporary + "': " + systemReason(written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    reason = "cannot rename '" + temporary + "' to '" + path + "': " + systemReason(errno);
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor >= 0) {
    fsync(folderDescriptor);
    close(folderDescriptor);
  }
  return true;
}

}  // namespace platform
