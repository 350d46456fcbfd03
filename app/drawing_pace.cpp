// The drawing threads of paced frames: see drawing_pace.h.
#include "app/drawing_pace.h"

#include <algorithm>

int DrawingPace::frameDrawn(int64_t drawing, int64_t period, bool paced, int threads) {
  threads = std::max(threads, 1);
  if (!paced || period <= 0) {
    count = 0;
    fewer = 0;
    return threads;
  }
  if (count < 1 || count > threads) count = threads;
  if (8 * drawing < period && count > 1) {
    if (++fewer >= kFramesPerStep) {
      --count;
      fewer = 0;
    }
  } else if (4 * drawing > period) {
    // A frame that overran its quarter may be late on the screen: the next
    // one takes every thread, and the count comes down from there again.
    count = threads;
    fewer = 0;
  } else {
    fewer = 0;
  }
  return count;
}
