// The calling thread's services: priority requests never break, and the
// normal priority can always be had back.
#include "lib/platform/i_thread.h"

#include <gtest/gtest.h>

TEST(CallingThread, PriorityRequestMayBeRefusedButNormalIsRestored) {
  platform::setCurrentThreadPriority(platform::kThreadPriorityAboveNormal);  // may be refused
  EXPECT_TRUE(platform::setCurrentThreadPriority(platform::kThreadPriorityNormal));
  platform::yieldTimeSlice();
}
