// Clocks of the platform seam: the high-resolution counter and the
// millisecond tick count the program times itself by, the settable fake
// clock that can stand in for them in tests, the system's real monotonic
// clock beside the fake one, and a sleep.
#pragma once

#include <cstdint>

namespace platform {

// Counter readings in units of queryPerformanceFrequency() per second.
int64_t queryPerformanceCounter();
int64_t queryPerformanceFrequency();

// Milliseconds since an arbitrary start; wraps at 2^32 like any 32-bit tick count.
uint32_t tickCount();

// The fake clock. While it is on, the counter and the tick count read the
// time set here instead of the system's monotonic clock; both start from the
// same nanosecond value, so a test controls time steps and frame-rate windows
// alike.
void useFakeClock(bool on);
bool fakeClockInUse();
void setFakeClockNanoseconds(int64_t nanoseconds);
void advanceFakeClockNanoseconds(int64_t nanoseconds);
int64_t fakeClockNanoseconds();

// The system's monotonic clock in nanoseconds, whether the fake clock is on
// or not.
int64_t realClockNanoseconds();

// Sleeps about this long (nothing for 0 or less).
void sleepNanoseconds(int64_t nanoseconds);

}  // namespace platform
