// The pad's axes through the dead zone, and its steps into the game.
#include "app/pad_controls.h"

#include <algorithm>
#include <cmath>

#include "lib/input/pad_dead_zone.h"
#include "world/game.h"

namespace {

using platform::GamepadState;

// The steps of one axis this frame; at rest the carry goes too, so that a
// stick let go leaves nothing behind.
int32_t stepsOf(CarriedSteps& steps, double amount) {
  if (amount == 0.0) {
    steps.clear();
    return 0;
  }
  return steps.take(amount);
}

// n, less whatever would take current past one step either way.
int32_t limited(int32_t current, int32_t n) {
  if (n > 0) return std::max(0, std::min(n, 1 - current));
  if (n < 0) return std::min(0, std::max(n, -1 - current));
  return 0;
}

int32_t direction(const GamepadState& state, platform::GamepadButton plus, platform::GamepadButton minus) {
  return (state.held(plus) ? 1 : 0) - (state.held(minus) ? 1 : 0);
}

}  // namespace

PadMotion padMotion(const GamepadState& state, double deadZone) {
  deadZone = std::clamp(deadZone, 0.0, pad::kMaxDeadZone);
  PadMotion motion;
  double x = pad::reach(state.axes[platform::kPadLeftX]);
  double y = pad::reach(state.axes[platform::kPadLeftY]);
  pad::throughDeadZone(x, y, deadZone);
  motion.strafe = x;
  motion.forward = y == 0.0 ? 0.0 : -y;  // the stick's y grows towards the user
  double turnX = pad::reach(state.axes[platform::kPadRightX]);
  double turnY = pad::reach(state.axes[platform::kPadRightY]);
  pad::throughDeadZone(turnX, turnY, deadZone);
  motion.turn = turnX;
  motion.climb = pad::triggerThroughDeadZone(state.axes[platform::kPadTriggerRight], deadZone) -
                 pad::triggerThroughDeadZone(state.axes[platform::kPadTriggerLeft], deadZone);
  return motion;
}

int32_t padTurnCounts(int screenWidth) {
  return static_cast<int32_t>(std::ceil(kPadTurnRate * std::max(screenWidth, 1) / 1000.0));
}

void PadControls::feed(const GamepadState& state, Game& game, int screenWidth) {
  using namespace platform;
  const PadMotion motion = padMotion(state, deadZone);
  // The direction pad and the shoulders are held keys; the axes add to them.
  const double climbAmount =
      std::clamp(motion.climb + direction(state, kPadRightShoulder, kPadLeftShoulder), -1.0, 1.0);
  const double forwardAmount = std::clamp(motion.forward + direction(state, kPadDpadUp, kPadDpadDown), -1.0, 1.0);
  const double strafeAmount = std::clamp(motion.strafe + direction(state, kPadDpadRight, kPadDpadLeft), -1.0, 1.0);

  game.addStrafe(limited(game.strafeInput, stepsOf(strafe, strafeAmount)));
  game.addForward(limited(game.forwardInput, stepsOf(forward, forwardAmount)));
  game.addClimb(limited(game.climbInput, stepsOf(climb, climbAmount)));
  // Like mouse motion to the right, the stick to the right turns towards
  // decreasing heading.
  game.addTurn(-stepsOf(turn, motion.turn * padTurnCounts(screenWidth)));

  // Start and Back count from their press, so that one let go again before
  // this read still acts; a state that holds no presses (a demo of the
  // second version) gives Start's press as the change from up to down.
  const uint16_t start = uint16_t(1u << kPadStart);
  startWentDown = (state.pressed & start) != 0 || (state.held(kPadStart) && (lastButtons & start) == 0);
  backHeld = state.held(kPadBack) || (state.pressed & (1u << kPadBack)) != 0;
  lastButtons = state.buttons;
}
