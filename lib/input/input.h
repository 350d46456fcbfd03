// KRVInput: the mouse (and, on request, keyboard) device of the input
// services, read once per frame; hands out the mouse's horizontal motion.
// Once the pads are opened, and whenever the system's input is replaced (the
// injected pad, i_replay.h), every poll also reads the gamepads plugged in,
// taken together as one pad.
#pragma once

#include <cstdint>

#include "lib/diag/object.h"
#include "lib/platform/i_gamepad.h"

class KRVWindow;

namespace platform {
class InputSystem;
class InputDevice;
}  // namespace platform

// Relative axes since the previous read, then four button bytes.
struct KRVMouseState {
  int32_t lX;
  int32_t lY;
  int32_t lZ;
  uint8_t buttons[4];
};

class KRVInput : public KRVObject {
 public:
  KRVInput() = default;
  ~KRVInput() override;

  bool create(KRVWindow* window, bool keyboard, bool mouse);
  void poll();
  int32_t mouseDeltaX();
  void releaseAll();

  // Starts reading the gamepads, those plugged in now and later. False when
  // the system offers none; the walk goes on without them.
  bool openPads();
  // Stops reading the pads; padState is at rest from now on.
  void closePads();
  void pollPads();
  // All pads together as of the last poll: stick axes added (and held to
  // their range), triggers the furthest pulled, buttons held on any pad. At
  // rest with no pad, or before openPads.
  const platform::GamepadState& padState() const { return pads; }

  bool createMouse();
  bool createKeyboard();
  void pollMouse();
  void pollKeyboard();

  uint8_t* keyState = nullptr;
  platform::InputSystem* directInput = nullptr;
  KRVMouseState mouseState{};
  KRVWindow* window = nullptr;
  platform::InputDevice* mouseDevice = nullptr;
  platform::InputDevice* keyboardDevice = nullptr;
  platform::GamepadState pads{};
  bool padsOpen = false;
};
