// What the headless window and input files tell each other.
// Seam-internal: only lib/platform/headless includes this.
#pragma once

#include "lib/platform/i_types.h"

namespace platform::headless {

// Back to the defaults of each file (faults, desktop size, hook, records).
void resetWindowBackend();
void resetMouseBackend();
void resetGamepadBackend();
void resetClockBackend();

// Queues the WM_SIZE of the window's drawable size now.
void postSizeMessage(WindowHandle window);

// Only the pending faults go.
void clearWindowBackendFaults();
void clearMouseBackendFaults();

}  // namespace platform::headless
