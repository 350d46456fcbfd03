// How many of the drawing threads a frame shown at a pace takes. A frame
// held to a frame rate limit, or to the display by a flip, has the rest of
// its period to spare: drawing it on all threads only wakes more of them
// each frame and spreads the work over cold caches, which costs processor
// time for no frame sooner on the screen. So while frames are paced the
// count follows the drawing: one thread fewer after kFramesPerStep frames in
// a row whose drawing took less than an eighth of their period, and every
// thread again after a frame whose drawing took more than a quarter. One
// thread fewer draws at most n / (n - 1) times as long, so a step down
// never crosses the quarter by itself: only a heavier scene does. Frames
// drawn as fast as they can be (no limit, a timedemo) take every thread.
// Only time depends on it, never a pixel.
#pragma once

#include <cstdint>

class DrawingPace {
 public:
  // After a frame: `drawing` nanoseconds of drawing, `period` nanoseconds
  // since the frame before began (0: none yet), `paced` whether the frame
  // waited for a limit or the display, `threads` the most that may draw.
  // Returns how many threads draw the next frame.
  int frameDrawn(int64_t drawing, int64_t period, bool paced, int threads);

 private:
  // Frames in a row on one side of a threshold before the count moves.
  static constexpr int kFramesPerStep = 8;
  int count = 0;  // 0: every thread
  int fewer = 0;  // frames in a row drawn within an eighth of their period
};
