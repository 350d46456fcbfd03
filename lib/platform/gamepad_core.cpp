// The gamepad calls of the seam: the back end's pads, or the one injected pad
// while the system's input is replaced.
#include "lib/platform/gamepad_core.h"

#include "lib/platform/i_replay.h"

namespace platform {
namespace {

GamepadState& injected() {
  static GamepadState state;
  return state;
}

}  // namespace

bool openGamepads() { return gamepad_backend::start(); }

void closeGamepads() { gamepad_backend::stop(); }

int gamepadCount() { return userInputReplaced() ? 1 : gamepad_backend::count(); }

bool readGamepad(int index, GamepadState* state) {
  if (state == nullptr) return false;
  *state = GamepadState{};
  if (userInputReplaced()) {
    if (index != 0) return false;
    *state = injected();
    injected().pressed = 0;
    return true;
  }
  return gamepad_backend::read(index, state);
}

void injectGamepadState(const GamepadState& state) { injected() = state; }

void resetGamepadCore() { injected() = GamepadState{}; }

}  // namespace platform
