// Kernel services on Linux: CLOCK_MONOTONIC for the counter and the tick
// count, sched_yield for the time slice, the nice value of the calling thread
// for its priority.
#include "lib/platform/i_kernel.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

bool fakeClockOn = false;
int64_t fakeNow = 0;

int64_t monotonicNanoseconds() {
  if (fakeClockOn) return fakeNow;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

int64_t queryPerformanceCounter() { return monotonicNanoseconds(); }

int64_t queryPerformanceFrequency() { return kNanosecondsPerSecond; }

uint32_t tickCount() {
  // Keeping only the low 32 bits of the millisecond count is the wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(monotonicNanoseconds() / 1000000));
}

void yieldTimeSlice() { sched_yield(); }

bool setCurrentThreadPriority(int priority) {
  // Above normal maps to one nice step above the default; normal to nice 0.
  const int nice = priority > 0 ? -priority : 0;
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  return setpriority(PRIO_PROCESS, thread, nice) == 0;
}

void useFakeClock(bool on) { fakeClockOn = on; }
bool fakeClockInUse() { return fakeClockOn; }
void setFakeClockNanoseconds(int64_t nanoseconds) { fakeNow = nanoseconds; }
void advanceFakeClockNanoseconds(int64_t nanoseconds) { fakeNow += nanoseconds; }
int64_t fakeClockNanoseconds() { return fakeNow; }

}  // namespace platform
