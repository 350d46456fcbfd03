// The calling thread on Linux: sched_yield for the time slice, the nice
// value of the thread for its priority.
#include "lib/platform/i_thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

void yieldTimeSlice() { sched_yield(); }

bool setCurrentThreadPriority(int priority) {
  // Above normal maps to one nice step above the default; normal to nice 0.
  const int nice = priority > 0 ? -priority : 0;
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  return setpriority(PRIO_PROCESS, thread, nice) == 0;
}

}  // namespace platform
