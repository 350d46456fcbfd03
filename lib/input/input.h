// KRVInput: the mouse (and, on request, keyboard) device of the input
// services, read once per frame; hands out the mouse's horizontal motion.
// Once the pads are opened, and whenever the system's input is replaced (the
// injected pad, i_replay.h), every poll also reads the gamepads plugged in,
// taken together as one pad, each pad's sticks through the dead zone first
// (lib/input/pad_dead_zone.h) so that several pads resting a little off
// centre do not add up to a motion.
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
  // All pads together as of the last poll. One pad is taken as it is read.
  // Of several, each stick goes through the dead zone on each pad, the
  // results are added, each axis held to full reach, and the sum is given as
  // the stick position that the dead zone takes to it (a sum of full reach
  // or more: full reach, in its direction); the triggers are the furthest
  // pulled, the buttons those held on any pad, the presses those of any pad.
  // At rest with no pad, or before openPads.
  const platform::GamepadState& padState() const { return pads; }
  // The dead zone of the pads taken together (a part of full reach,
  // 0 .. pad::kMaxDeadZone; more is held there): the one the reader of
  // padState applies.
  double padDeadZone = 0.2;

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
