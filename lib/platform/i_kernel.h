// Kernel services of the platform seam: the high-resolution counter, the
// millisecond tick count, yielding the time slice and the priority of the
// calling thread. A settable fake clock can replace the real one in tests.
#pragma once

#include <cstdint>

namespace platform {

// Counter readings in units of queryPerformanceFrequency() per second.
int64_t queryPerformanceCounter();
int64_t queryPerformanceFrequency();

// Milliseconds since an arbitrary start; wraps at 2^32 like any 32-bit tick count.
uint32_t tickCount();

// Gives up the rest of the time slice.
void yieldTimeSlice();

enum ThreadPriority : int {
  kThreadPriorityNormal = 0,
  kThreadPriorityAboveNormal = 1,
};

// Asks for a new priority of the calling thread. The system may refuse (an
// unprivileged process cannot raise itself); false then, and the thread keeps
// running at the priority it had.
bool setCurrentThreadPriority(int priority);

// The fake clock. While it is on, the counter and the tick count read the
// time set here instead of the system's monotonic clock; both start from the
// same nanosecond value, so a test controls time steps and frame-rate windows
// alike.
void useFakeClock(bool on);
bool fakeClockInUse();
void setFakeClockNanoseconds(int64_t nanoseconds);
void advanceFakeClockNanoseconds(int64_t nanoseconds);
int64_t fakeClockNanoseconds();

}  // namespace platform
