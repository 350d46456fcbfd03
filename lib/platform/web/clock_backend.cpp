// The page's real clock and sleep: the browser's high-resolution clock
// (performance.now through emscripten_get_now, in milliseconds), and a sleep
// that only a worker thread takes; the page's own thread must not block,
// and its frames are paced by the browser's animation frames instead.
#include <emscripten.h>
#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>
#endif

#include <cmath>

#include "lib/platform/clock_core.h"
#include "lib/platform/i_clock.h"

namespace platform {

int64_t realClockNanoseconds() { return static_cast<int64_t>(std::llround(emscripten_get_now() * 1e6)); }

void sleepNanoseconds(int64_t nanoseconds) {
#ifdef __EMSCRIPTEN_PTHREADS__
  if (nanoseconds > 0 && !emscripten_is_main_browser_thread()) systemSleepNanoseconds(nanoseconds);
#else
  (void)nanoseconds;
#endif
}

}  // namespace platform
