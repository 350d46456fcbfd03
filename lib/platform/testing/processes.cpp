// Test processes on Linux: fork, SIGKILL and waitpid.
#include "lib/platform/testing/processes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "lib/platform/i_file_write.h"

namespace platform::processes {

// Makes real child processes for tests: one that saves in a loop and never returns to the caller's
// code, so that killAndReap has to end it, and one that exits at once.
int startEndlessSaver(const std::string& path, size_t bytes) {
  const std::string first(bytes, 'a');
  const std::string second(bytes, 'b');
  const pid_t child = fork();
  if (child != 0) return child < 0 ? -1 : static_cast<int>(child);
  for (unsigned round = 0;; ++round) {
    const std::string& text = round % 2 == 0 ? first : second;
    replaceFile(path.c_str(), text.data(), text.size());
  }
}

bool killAndReap(int processId) {
  if (processId <= 0 || kill(processId, SIGKILL) != 0) return false;
  int status = 0;
  // Until reaped, a killed child keeps its id as a zombie; an interrupted wait is simply repeated.
  while (waitpid(processId, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

int endedProcessId() {
  const pid_t child = fork();
  // _exit skips the exit handlers and the flush of stdio buffers inherited from the parent.
  if (child == 0) _exit(0);
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return static_cast<int>(child);
}

int parentProcessId() { return static_cast<int>(getppid()); }

}  // namespace platform::processes
