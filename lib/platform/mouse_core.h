// The input device services both back ends share: the records behind the
// input system and device pointers, acquisition tied to the foreground
// window, mouse motion gathered between reads, and the hooks a back end
// supplies. Seam-internal: only lib/platform includes this.
#pragma once

#include <cstdint>

#include "lib/platform/i_mouse.h"

namespace platform {

class InputSystem {
 public:
  InstanceHandle instance = nullptr;
  int references = 1;          // the creator's and one per live device
  bool ownerReleased = false;  // the creator gave up its reference
};

class InputDevice {
 public:
  InputSystem* system = nullptr;
  InputDeviceKind kind = InputDeviceKind::kSystemMouse;
  bool hasFormat = false;
  bool hasLevel = false;
  WindowHandle window = nullptr;
  uint32_t levelFlags = 0;
  bool acquired = false;
  // Motion since the last successful read; wide so that long runs of motion
  // between reads cannot overflow. A read clamps it to 32 bits.
  int64_t motion[3] = {0, 0, 0};
};

// Every acquired mouse device that may read now adds the motion.
void addMouseMotion(int32_t dx, int32_t dy, int32_t wheel);

// The window stopped being the foreground window: its foreground-level
// devices lose acquisition and their pending motion.
void inputWindowLeftForeground(WindowHandle window);

// The window is being destroyed: devices bound to it lose acquisition and
// the binding, so they cannot read until bound again.
void inputWindowDestroyed(WindowHandle window);

// Frees every input object and starts the counts again.
void resetInputCore();

uint64_t inputReadCallCount();
uint64_t inputAcquireCallCount();
int liveInputSystems();
int liveInputDevices();

enum class InputOperation {
  kCreateSystem,
  kCreateDevice,
  kSetDataFormat,
  kSetCooperativeLevel,
  kAcquire,
  kRead,
};

// Implemented by each back end.
namespace input_backend {

bool failsNow(InputOperation operation);

// A device began or stopped reading, or is about to be freed.
void deviceAcquired(InputDevice& device);
void deviceUnacquired(InputDevice& device);
void deviceReleased(InputDevice& device);

// The four button bytes of the mouse (0x80 while down).
void readMouseButtons(uint8_t buttons[4]);
// The 256 key bytes of the keyboard.
void readKeyboard(uint8_t keys[kKeyboardStateBytes]);

}  // namespace input_backend
}  // namespace platform
