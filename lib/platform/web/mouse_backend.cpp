// The web input back end: mouse motion reaches the devices through the
// event drain while the pointer is locked (page_events.cpp); the buttons
// read as up, since a click only takes the lock; the keyboard reaches the
// program through window messages, so its device reads zeros.
#include <cstring>

#include "lib/platform/mouse_core.h"

namespace platform::input_backend {

bool failsNow(InputOperation /*operation*/) { return false; }

void deviceAcquired(InputDevice& /*device*/) {}
void deviceUnacquired(InputDevice& /*device*/) {}
void deviceReleased(InputDevice& /*device*/) {}

void readMouseButtons(uint8_t buttons[4]) { std::memset(buttons, 0, 4); }

void readKeyboard(uint8_t keys[kKeyboardStateBytes]) { std::memset(keys, 0, kKeyboardStateBytes); }

}  // namespace platform::input_backend
