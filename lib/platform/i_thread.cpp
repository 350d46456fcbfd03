// The calling thread on Linux: sched_yield for the time slice, the nice
// value of the thread for its priority.
#include "lib/platform/i_thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> yields{0};
}  // namespace

void yieldTimeSlice() {
  yields.fetch_add(1, std::memory_order_relaxed);
  sched_yield();
}

uint64_t timeSlicesYielded() { return yields.load(std::memory_order_relaxed); }

bool setCurrentThreadPriority(int priority) {
  // Above normal maps to one nice step above the default; normal to nice 0.
  const int nice = priority > 0 ? -priority : 0;
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  return setpriority(PRIO_PROCESS, thread, nice) == 0;
}

}  // namespace platform
