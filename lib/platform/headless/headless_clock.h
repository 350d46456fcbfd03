// The headless back end's real clock made settable, for tests that check
// how the program waits: while it is on, realClockNanoseconds reads a value
// that moves only when it is set, when the program sleeps (sleepNanoseconds
// adds the time at once instead of waiting, and is recorded), and by a step
// on every reading (so that a loop waiting for the clock without sleeping
// ends, and can be told apart). Off (the default, and after
// headless::resetEvents), both are the system's.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::headless {

// On: the clock starts at the value set last (0 at first) and the record
// of sleeps and readings is emptied.
void useSettableRealClock(bool on);
void setSettableRealClockNanoseconds(int64_t nanoseconds);
// Added after every reading; 0 at first.
void setRealClockStepPerReading(int64_t nanoseconds);

// Since the settable clock was put on: the sleeps asked for (of more than
// 0 nanoseconds), in order, and the readings of the real clock.
const std::vector<int64_t>& sleepsTaken();
uint64_t realClockReadings();

}  // namespace platform::headless
