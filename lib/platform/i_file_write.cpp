// New file versions on Linux: open with O_CREAT | O_EXCL under a name made of
// the file's own, the process id and a counter, pwrite until every byte is
// down, fsync before the rename and fsync of the folder after it, so that
// the rename is on the disk too. The injected faults of headless_files.h
// stand in for a full disk or a file system that refuses to create.
#include "lib/platform/i_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lib/platform/headless/headless_files.h"
#include "lib/platform/i_file.h"

namespace platform {
namespace {

struct FileFaults {
  int64_t bytesUntilFull = -1;  // -1: writes never fail
  int writeError = 0;
  int createError = 0;
};
FileFaults faults;

int temporaryCounter = 0;

// Fails with this error code now, remembered as the last file error.
bool failWith(int code) {
  errno = code;
  noteFileError();
  return false;
}

// The folder part of path ("." for a bare name), for the fsync after a rename.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

namespace headless {

void failFileWritesAfter(int64_t bytes, int errorNumber) {
  faults.bytesUntilFull = bytes < 0 ? 0 : bytes;
  faults.writeError = errorNumber;
}
void failNextFileCreate(int errorNumber) { faults.createError = errorNumber; }
void clearFileFaults() { faults = FileFaults{}; }

}  // namespace headless

NewFileVersion::~NewFileVersion() { discard(); }

bool NewFileVersion::create(const char* path) {
  discard();
  if (path == nullptr || *path == '\0') return failWith(ENOENT);
  struct stat existing {};
  if (stat(path, &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) return failWith(EISDIR);
    noteNotRegularFile();
    return false;
  }
  if (faults.createError != 0) {
    const int code = faults.createError;
    faults.createError = 0;
    return failWith(code);
  }
  target = path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++temporaryCounter);
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0) return true;
    if (errno != EEXIST) break;
  }
  noteFileError();
  temporary.clear();
  return false;
}

bool NewFileVersion::writeAt(int64_t offset, const uint8_t* bytes, size_t size) {
  if (descriptor < 0) return failWith(EBADF);
  size_t allowed = size;
  if (faults.bytesUntilFull >= 0 && static_cast<uint64_t>(faults.bytesUntilFull) < size) {
    allowed = static_cast<size_t>(faults.bytesUntilFull);
  }
  size_t done = 0;
  while (done < allowed) {
    const ssize_t wrote = pwrite(descriptor, bytes + done, allowed - done, static_cast<off_t>(offset + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      noteFileError();
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  if (faults.bytesUntilFull >= 0) {
    faults.bytesUntilFull -= static_cast<int64_t>(done);
    if (done < size) return failWith(faults.writeError != 0 ? faults.writeError : ENOSPC);
  }
  return true;
}

bool NewFileVersion::truncate(int64_t size) {
  if (descriptor < 0) return failWith(EBADF);
  if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
    noteFileError();
    return false;
  }
  return true;
}

bool NewFileVersion::putInPlace() {
  if (descriptor < 0) return failWith(EBADF);
  struct stat existing {};
  // The target may have been replaced by something no rename should remove
  // since the version was created.
  if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    const int code = S_ISDIR(existing.st_mode) ? EISDIR : 0;
    discard();
    if (code != 0) return failWith(code);
    noteNotRegularFile();
    return false;
  }
  if (fsync(descriptor) != 0) {
    noteFileError();
    discard();
    return false;
  }
  const int closed = close(descriptor);
  descriptor = -1;
  if (closed != 0 || rename(temporary.c_str(), target.c_str()) != 0) {
    noteFileError();
    unlink(temporary.c_str());
    temporary.clear();
    return false;
  }
  temporary.clear();
  // The rename is a change of the folder: on the disk once the folder is.
  const int folder = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

void NewFileVersion::discard() {
  if (descriptor >= 0) {
    close(descriptor);
    descriptor = -1;
  }
  if (!temporary.empty()) {
    unlink(temporary.c_str());
    temporary.clear();
  }
}

}  // namespace platform
