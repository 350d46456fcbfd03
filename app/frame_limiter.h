// The frame limit of --fps-limit: frames are due one period apart on the
// real clock, and the loop sleeps until the next one is due (never spins).
// A frame that comes late moves the schedule instead of being followed by
// a burst of frames that catch up.
#pragma once

#include <cstdint>

class FrameLimiter {
 public:
  // How long to sleep after a frame that ended at now, in nanoseconds (0: go
  // on at once), for a limit of framesPerSecond (0: no limit).
  int64_t sleepAfterFrame(int64_t now, int32_t framesPerSecond) {
    if (framesPerSecond <= 0) {
      due = 0;
      return 0;
    }
    const int64_t period = 1000000000 / framesPerSecond;
    if (due == 0 || now - due > period) due = now;  // first frame, or late: start again from now
    due += period;
    return due > now ? due - now : 0;
  }

 private:
  int64_t due = 0;  // when the next frame may start; 0 = no schedule yet
};
