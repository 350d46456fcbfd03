// The SDL back end's real clock and sleep: the system's own.
#include "lib/platform/clock_core.h"
#include "lib/platform/i_clock.h"

namespace platform {

int64_t realClockNanoseconds() { return systemClockNanoseconds(); }

void sleepNanoseconds(int64_t nanoseconds) { systemSleepNanoseconds(nanoseconds); }

}  // namespace platform
