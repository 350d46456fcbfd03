// Input device services of the platform seam: an input system per instance,
// the system mouse and keyboard as devices bound to a window, read by polling
// their immediate state.
//
// A device reads only while acquired. Bound to a window at the foreground
// level, it loses acquisition whenever that window stops being the
// foreground window: reads then fail until acquireInputDevice succeeds again,
// which it does only while the window is in the foreground. Motion made while
// a device is not acquired is never reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/platform/i_types.h"

namespace platform {

class InputSystem;  // one interface of the input services
class InputDevice;  // one device made by an input system

// The interface version the services implement; createInputSystem refuses others.
constexpr uint32_t kInputVersion = 0x0700;

// The devices there are.
enum class InputDeviceKind { kSystemMouse, kSystemKeyboard };

// The shapes of a device's state. Mouse: three signed 32-bit relative axes
// (X, Y, wheel) then four button bytes, 16 bytes. Keyboard: one byte per
// key code, 0x80 set while the key is down, 256 bytes.
enum class InputDataFormat { kMouse, kKeyboard };
constexpr size_t kMouseStateBytes = 16;
constexpr size_t kKeyboardStateBytes = 256;

// Cooperative-level flags: exactly one of exclusive / non-exclusive and one of
// foreground / background.
enum : uint32_t {
  DISCL_EXCLUSIVE = 1,
  DISCL_NONEXCLUSIVE = 2,
  DISCL_FOREGROUND = 4,
  DISCL_BACKGROUND = 8,
};

// None for an instance of none, or a version other than kInputVersion.
InputSystem* createInputSystem(InstanceHandle instance, uint32_t version);

// None when the system is none or the device cannot be made.
InputDevice* createInputDevice(InputSystem* system, InputDeviceKind kind);

// Sets the shape of the device's reads. False for a format that does not
// belong to the device's kind, or while the device is acquired.
bool setInputDataFormat(InputDevice* device, InputDataFormat format);

// Binds the device to a live window. False for a dead window or flags that
// do not pick exactly one of each pair, or while the device is acquired.
bool setInputCooperativeLevel(InputDevice* device, WindowHandle window, uint32_t flags);

// Starts (or keeps) reading. False without a data format and cooperative
// level, or while a foreground device's window is not in the foreground.
bool acquireInputDevice(InputDevice* device);

// Copies the device's state into data, whose size must be the format's.
// For the mouse the axes are the motion since the previous successful read
// (or since acquisition), positive to the right, down and away. False when
// the device is not acquired or was just lost; nothing is written then.
bool readInputDeviceState(InputDevice* device, void* data, size_t size);

// Give up one device or the system. A device keeps its system alive, so
// either may go first. Harmless for none.
void releaseInputDevice(InputDevice* device);
void releaseInputSystem(InputSystem* system);

}  // namespace platform
