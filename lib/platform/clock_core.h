// What both back ends' real clock and sleep (i_clock.h) stand on: the
// system's monotonic clock and a sleep of the calling thread. The SDL back
// end passes them through; the headless one can put a settable clock in
// their place for tests (headless_clock.h). Seam-internal: only
// lib/platform includes this.
#pragma once

#include <cstdint>

namespace platform {

int64_t systemClockNanoseconds();
// Sleeps about this long (nothing for 0 or less), resumed after a signal.
void systemSleepNanoseconds(int64_t nanoseconds);

}  // namespace platform
