// What the headless window and input files tell each other.
// Seam-internal: only lib/platform/headless includes this.
#pragma once

namespace platform::headless {

// Back to the defaults of each file (faults, desktop size, hook, records).
void resetWindowBackend();
void resetMouseBackend();
void resetGamepadBackend();

// Only the pending faults go.
void clearWindowBackendFaults();
void clearMouseBackendFaults();

}  // namespace platform::headless
