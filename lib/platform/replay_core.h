// The state of the replay services that the window and input cores consult.
// Seam-internal: only lib/platform includes this.
#pragma once

#include <cstdint>

#include "lib/platform/i_replay.h"

namespace platform::replay {

void notifyDrain(DrainPhase phase);
void watchMessage(uint32_t message, MessageParam wParam, MessageLong lParam);

// Back to no listener, no watcher, the system's input, blocking waits.
void reset();

}  // namespace platform::replay
