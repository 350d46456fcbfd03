// The calling thread of the platform seam: yielding its time slice and
// asking for its priority.
#pragma once

#include <cstdint>

namespace platform {

// Gives up the rest of the time slice.
void yieldTimeSlice();
// How many times this process gave up its time slice so far.
uint64_t timeSlicesYielded();

enum ThreadPriority : int {
  kThreadPriorityNormal = 0,
  kThreadPriorityAboveNormal = 1,
};

// Asks for a new priority of the calling thread. The system may refuse (an
// unprivileged process cannot raise itself); false then, and the thread keeps
// running at the priority it had.
bool setCurrentThreadPriority(int priority);

}  // namespace platform
