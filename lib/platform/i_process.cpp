// Process services of the replay seam on Linux: the real monotonic clock, a
// sleep, and the start of a sibling executable found through /proc/self/exe.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "lib/platform/i_executable.h"
#include "lib/platform/i_replay.h"

namespace platform {

int64_t realClockNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sleepNanoseconds(int64_t nanoseconds) {
  if (nanoseconds <= 0) return;
  timespec wait{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

bool runSiblingProgram(const char* name, char* const argv[]) {
  std::string path = executablePath();
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
  execv(path.c_str(), argv);
  return false;
}

}  // namespace platform
