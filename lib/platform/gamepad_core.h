// What both back ends' gamepad services share: the calls of i_gamepad.h
// route to the back end, except while the system's input is replaced, when
// one pad stands in with the injected state. Seam-internal: only
// lib/platform includes this.
#pragma once

#include "lib/platform/i_gamepad.h"

namespace platform {

// Forgets the injected state (back to a pad at rest).
void resetGamepadCore();

// Implemented by each back end.
namespace gamepad_backend {

bool start();
void stop();
int count();
bool read(int index, GamepadState* state);

}  // namespace gamepad_backend
}  // namespace platform
