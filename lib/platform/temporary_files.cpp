// Temporary files on Linux: exclusive creates under names that carry the
// process id, and a listing of the folder that removes those whose process
// the system no longer knows (kill(pid, 0) fails with ESRCH).
#include "lib/platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "lib/platform/file_fault_hook.h"

namespace platform {
namespace {

constexpr const char* kTemporaryMark = ".tmp-";

// A name no other writer uses: NAME.tmp-PID-SEED-COUNTER.
std::string nameFor(const std::string& path) {
  static const unsigned seed = std::random_device{}();
  static std::atomic<unsigned> counter{0};
  return path + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(seed) + "-" +
         std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

// True for digits only, at least one.
bool allDigits(const char* text, size_t length) {
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The process id in a name of the form nameFor gives, else 0.
pid_t writerOfTemporary(const char* name) {
  const char* mark = std::strstr(name, kTemporaryMark);
  if (mark == nullptr) return 0;
  for (const char* later = std::strstr(mark + 1, kTemporaryMark); later != nullptr;
       later = std::strstr(later + 1, kTemporaryMark)) {
    mark = later;
  }
  const char* fields = mark + std::strlen(kTemporaryMark);
  const char* firstDash = std::strchr(fields, '-');
  if (firstDash == nullptr) return 0;
  const char* secondDash = std::strchr(firstDash + 1, '-');
  if (secondDash == nullptr) return 0;
  const char* end = fields + std::strlen(fields);
  if (!allDigits(fields, static_cast<size_t>(firstDash - fields)) ||
      !allDigits(firstDash + 1, static_cast<size_t>(secondDash - firstDash - 1)) ||
      !allDigits(secondDash + 1, static_cast<size_t>(end - secondDash - 1)) || firstDash - fields > 9) {
    return 0;
  }
  return static_cast<pid_t>(std::strtol(fields, nullptr, 10));
}

}  // namespace

void removeStaleTemporaries(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderDescriptor = dirfd(listing);
  const pid_t self = getpid();
  const uid_t user = geteuid();
  while (const dirent* entry = readdir(listing)) {
    const pid_t writer = writerOfTemporary(entry->d_name);
    if (writer <= 0 || writer == self) continue;
    if (kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (fstatat(folderDescriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != user) continue;
    unlinkat(folderDescriptor, entry->d_name, 0);
  }
  closedir(listing);
}

int createTemporary(const std::string& path, unsigned mode, std::string& temporary) {
  if (const int fault = injectedFault(FileStep::kCreate); fault != 0) {
    temporary = nameFor(path);
    errno = fault;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = nameFor(path);
    const int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
             static_cast<mode_t>(mode));
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace platform
