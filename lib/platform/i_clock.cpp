// Clocks on Linux: CLOCK_MONOTONIC for the counter, the tick count and the
// real clock, nanosleep for the sleep. The real clock and the sleep of the
// seam are each back end's (clock_core.h); these are what they stand on.
#include "lib/platform/i_clock.h"

#include <time.h>

#include <cerrno>

#include "lib/platform/clock_core.h"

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

void useFakeClock(bool on) { fakeClockOn = on; }
bool fakeClockInUse() { return fakeClockOn; }
void setFakeClockNanoseconds(int64_t nanoseconds) { fakeNow = nanoseconds; }
void advanceFakeClockNanoseconds(int64_t nanoseconds) { fakeNow += nanoseconds; }
int64_t fakeClockNanoseconds() { return fakeNow; }

int64_t systemClockNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void systemSleepNanoseconds(int64_t nanoseconds) {
  if (nanoseconds <= 0) return;
  timespec wait{static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
