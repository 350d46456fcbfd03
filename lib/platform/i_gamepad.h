// Gamepad services of the platform seam: the game controllers plugged in,
// each read as a standard pad (two sticks, two triggers, the face, shoulder,
// stick and direction buttons, Back, Guide and Start), whatever the device
// calls its axes and buttons. Pads plugged in while the program runs are
// opened, and pads pulled out closed, by the message drain. On the SDL back
// end the device mappings are SDL's own, so SDL_GAMECONTROLLERCONFIG (and
// SDL_GAMECONTROLLERCONFIG_FILE) add or replace mappings as in any SDL game.
#pragma once

#include <cstdint>

namespace platform {

enum GamepadAxis : uint8_t {
  kPadLeftX,         // -32768 .. 32767, positive to the right
  kPadLeftY,         // -32768 .. 32767, positive down (towards the user)
  kPadRightX,
  kPadRightY,
  kPadTriggerLeft,   // 0 (released) .. 32767 (pulled fully)
  kPadTriggerRight,
  kPadAxisCount,
};

enum GamepadButton : uint8_t {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadDpadUp,
  kPadDpadDown,
  kPadDpadLeft,
  kPadDpadRight,
  kPadButtonCount,
};

// One pad at one moment. buttons: bit (1 << GamepadButton) set while held.
// pressed: the same bits, set for each button that went down since the
// pad's previous read, whether it is still held or was let go again, so that
// a press shorter than the time between two reads is seen too.
struct GamepadState {
  int16_t axes[kPadAxisCount] = {};
  uint16_t buttons = 0;
  uint16_t pressed = 0;

  bool held(GamepadButton button) const { return (buttons >> button & 1u) != 0; }
  bool operator==(const GamepadState&) const = default;
};

// Starts the gamepad services and opens the pads plugged in now. False when
// they cannot start: no pad is ever seen then, and nothing else changes.
// Calling it again while started does nothing and answers true.
bool openGamepads();

// Closes every pad and stops the services.
void closeGamepads();

// The pads open now.
int gamepadCount();

// The state of pad index (0 .. gamepadCount() - 1) now, with the buttons
// pressed since its previous read, which this read takes; false (and a state
// at rest) for any other index.
bool readGamepad(int index, GamepadState* state);

// While the system's input is replaced (i_replay.h), the real pads are not
// seen: one pad is, in the state injected last (at rest until then). Its
// pressed buttons are those of the injection, taken by the next read.
void injectGamepadState(const GamepadState& state);

}  // namespace platform
