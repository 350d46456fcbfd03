// The file-writing service on Linux. Every write goes through writeAll and
// every temporary file through createTemporary (temporary_files.h); a new
// version is created
// with O_CREAT | O_EXCL | O_NOFOLLOW, written, fsync'd, renamed and its
// folder fsync'd; a new file is linked (or, without hard links, renamed over
// an exclusive claim of its name). Each step asks the fault hook first,
// which is null outside the tests.
#include "lib/platform/i_file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "lib/platform/file_fault_hook.h"
#include "lib/platform/i_file.h"
#include "lib/platform/temporary_files.h"

namespace platform {
namespace {

// Fails with this error code, remembered as the last file error.
bool failWith(int code) {
  errno = code;
  noteFileError();
  return false;
}

// Fails with errno as the last file error.
bool failWithErrno() {
  noteFileError();
  return false;
}

// Writes all of bytes at offset (or at the descriptor's position when offset
// is negative), through short writes and interrupts; errno says why not.
bool writeAll(int descriptor, int64_t offset, const void* bytes, size_t size) {
  size_t allowed = size;
  const int fault = injectedFault(FileStep::kWrite, allowed);
  if (allowed > size) allowed = size;
  const auto* next = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < allowed) {
    const ssize_t written = offset < 0 ? write(descriptor, next + done, allowed - done)
                                       : pwrite(descriptor, next + done, allowed - done,
                                                static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  if (fault != 0) {
    errno = fault;
    return false;
  }
  return true;
}

bool syncDescriptor(int descriptor) {
  if (const int fault = injectedFault(FileStep::kSync); fault != 0) {
    errno = fault;
    return false;
  }
  return fsync(descriptor) == 0;
}

void syncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

// The file a symbolic link leads to, else the path itself (a dangling link
// is replaced by the file).
std::string followLinks(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// A device or a pipe: written as it is, opened without waiting for a reader.
bool writeInPlace(const char* path, const void* bytes, size_t size) {
  const int descriptor = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return failWithErrno();
  const int flags = fcntl(descriptor, F_GETFL);
  const bool written =
      flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(descriptor, -1, bytes, size);
  const int writeError = errno;
  const bool closed = close(descriptor) == 0;
  if (!written) return failWith(writeError);
  if (!closed) return failWithErrno();
  return true;
}

// Whether link() failing with this code means the file system has no hard
// links, rather than that the name is taken or the folder is unusable. A
// file system that allows one link per file (the page's memory file system)
// answers EMLINK.
bool meansNoHardLinks(int code) {
  return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == EXDEV || code == ENOSYS || code == EMLINK;
}

// Gives temporary the name path where link() cannot: claims path by an
// exclusive create (so that no file is replaced), then renames the whole
// temporary over that empty claim. False with errno; EEXIST: the name is
// taken.
bool claimAndRename(const std::string& temporary, const std::string& path) {
  const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (claim < 0) return false;
  close(claim);
  int code = injectedFault(FileStep::kRename);
  if (code == 0 && rename(temporary.c_str(), path.c_str()) != 0) code = errno;
  if (code == 0) return true;
  unlink(path.c_str());
  errno = code;
  return false;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool makeFolders(const std::string& folder, unsigned mode, std::string& problem) {
  if (folder.empty()) {
    problem = "no folder to create";
    return failWith(ENOENT);
  }
  size_t at = 0;
  while (at != std::string::npos) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (part.empty()) continue;
    if (mkdir(part.c_str(), static_cast<mode_t>(mode)) == 0) continue;
    const int made = errno;
    struct stat status {};
    if (stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    failWith(made == EEXIST ? ENOTDIR : made);
    problem = "cannot create folder " + part + ": " + lastFileErrorText();
    return false;
  }
  return true;
}

NewFileVersion::~NewFileVersion() { discard(); }

bool NewFileVersion::create(const char* path) {
  discard();
  if (path == nullptr || *path == '\0') return failWith(ENOENT);
  target = followLinks(path);
  mode_t mode = 0666;  // the umask takes its part
  bool keepMode = false;
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return failWith(EISDIR);
    if (!S_ISREG(existing.st_mode)) {
      noteNotRegularFile();
      return false;
    }
    mode = existing.st_mode & 07777;
    keepMode = true;
  }
  removeStaleTemporaries(folderOf(target));
  descriptor = createTemporary(target, keepMode ? 0600 : mode, temporary);
  if (descriptor < 0) {
    temporary.clear();
    return failWithErrno();
  }
  // The old file's permissions, before any byte is written.
  if (keepMode && fchmod(descriptor, mode) != 0) {
    const int code = errno;
    discard();
    return failWith(code);
  }
  return true;
}

bool NewFileVersion::writeAt(int64_t offset, const uint8_t* bytes, size_t size) {
  if (descriptor < 0) return failWith(EBADF);
  if (offset < 0) return failWith(EINVAL);
  if (!writeAll(descriptor, offset, bytes, size)) return failWithErrno();
  return true;
}

bool NewFileVersion::truncate(int64_t size) {
  if (descriptor < 0) return failWith(EBADF);
  if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) return failWithErrno();
  return true;
}

bool NewFileVersion::putInPlace() {
  if (descriptor < 0) return failWith(EBADF);
  struct stat existing {};
  // Something no rename should remove may have taken the file's place since
  // the version was created.
  if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    discard();
    if (S_ISDIR(existing.st_mode)) return failWith(EISDIR);
    noteNotRegularFile();
    return false;
  }
  if (!syncDescriptor(descriptor)) {
    const int code = errno;
    discard();
    return failWith(code);
  }
  const int closed = close(descriptor);
  descriptor = -1;
  int code = closed != 0 ? errno : injectedFault(FileStep::kRename);
  if (code == 0 && rename(temporary.c_str(), target.c_str()) != 0) code = errno;
  if (code != 0) {
    discard();
    return failWith(code);
  }
  temporary.clear();
  syncFolder(folderOf(target));
  return true;
}

void NewFileVersion::discard() {
  const int kept = errno;
  if (descriptor >= 0) {
    close(descriptor);
    descriptor = -1;
  }
  if (!temporary.empty()) {
    unlink(temporary.c_str());
    temporary.clear();
  }
  errno = kept;
}

FolderLock::FolderLock(const std::string& folder) {
  descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  constexpr int kTries = 400;  // of 5 ms each
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(descriptor);
  descriptor = -1;
}

FolderLock::~FolderLock() {
  if (descriptor >= 0) close(descriptor);  // closing the descriptor releases the lock
}

bool replaceFile(const char* path, const void* bytes, size_t size) {
  if (path == nullptr || path[0] == '\0' || (bytes == nullptr && size > 0)) return failWith(EINVAL);
  struct stat existing {};
  if (stat(path, &existing) == 0 && (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode))) {
    return writeInPlace(path, bytes, size);
  }
  NewFileVersion version;
  return version.create(path) && version.writeAt(0, static_cast<const uint8_t*>(bytes), size) && version.putInPlace();
}

bool saveNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                 const std::vector<uint8_t>& bytes, std::string& path, std::string& problem) {
  const std::string base = folder + "/" + stem;
  removeStaleTemporaries(folder);
  std::string temporary;
  const int descriptor = createTemporary(base, 0666, temporary);
  if (descriptor < 0) {
    failWithErrno();
    problem = "cannot create " + temporary + ": " + lastFileErrorText();
    return false;
  }
  const auto failed = [&](const std::string& what) {
    failWithErrno();
    problem = what + ": " + lastFileErrorText();
    unlink(temporary.c_str());
    return false;
  };
  const bool written = writeAll(descriptor, -1, bytes.data(), bytes.size()) && syncDescriptor(descriptor);
  const int writeError = errno;
  const bool closed = close(descriptor) == 0;
  if (!written) errno = writeError;
  if (!written || !closed) return failed("cannot write " + temporary);

  bool hardLinks = true;
  for (int number = 1; number <= 999; ++number) {
    path = base;
    if (number > 1) path.append("-").append(std::to_string(number));
    path.append(extension);
    if (hardLinks) {
      int code = injectedFault(FileStep::kLink);
      if (code == 0 && link(temporary.c_str(), path.c_str()) != 0) code = errno;
      if (code == 0) {
        unlink(temporary.c_str());
        syncFolder(folder);
        return true;
      }
      if (code == EEXIST) continue;
      if (!meansNoHardLinks(code)) {
        errno = code;
        return failed("cannot save " + path);
      }
      hardLinks = false;
    }
    if (claimAndRename(temporary, path)) {
      syncFolder(folder);
      return true;
    }
    if (errno != EEXIST) return failed("cannot save " + path);
  }
  errno = EEXIST;
  failed("cannot save " + base + extension);
  problem = "cannot save " + base + extension + ": every name up to -999 is taken";
  return false;
}

}  // namespace platform
