// The headless back end's real clock and sleep: the system's, or the
// settable clock of headless_clock.h. Read by the main thread only (the
// frame limit, the demo's pacing and the waits), like the fake clock.
#include "lib/platform/clock_core.h"
#include "lib/platform/headless/headless_clock.h"
#include "lib/platform/headless/window_internal.h"
#include "lib/platform/i_clock.h"

namespace platform {
namespace {

struct SettableClock {
  bool on = false;
  int64_t now = 0;
  int64_t stepPerReading = 0;
  std::vector<int64_t> sleeps;
  uint64_t readings = 0;
};

SettableClock& settable() {
  static SettableClock* const instance = new SettableClock;
  return *instance;
}

}  // namespace

int64_t realClockNanoseconds() {
  SettableClock& clock = settable();
  if (!clock.on) return systemClockNanoseconds();
  const int64_t now = clock.now;
  clock.now += clock.stepPerReading;
  ++clock.readings;
  return now;
}

void sleepNanoseconds(int64_t nanoseconds) {
  SettableClock& clock = settable();
  if (!clock.on) {
    systemSleepNanoseconds(nanoseconds);
    return;
  }
  if (nanoseconds <= 0) return;
  clock.sleeps.push_back(nanoseconds);
  clock.now += nanoseconds;
}

namespace headless {

void useSettableRealClock(bool on) {
  SettableClock& clock = settable();
  clock.on = on;
  clock.sleeps.clear();
  clock.readings = 0;
}

void setSettableRealClockNanoseconds(int64_t nanoseconds) { settable().now = nanoseconds; }

void setRealClockStepPerReading(int64_t nanoseconds) { settable().stepPerReading = nanoseconds; }

const std::vector<int64_t>& sleepsTaken() { return settable().sleeps; }

uint64_t realClockReadings() { return settable().readings; }

void resetClockBackend() { settable() = SettableClock{}; }

}  // namespace headless
}  // namespace platform
