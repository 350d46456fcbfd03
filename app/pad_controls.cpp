// The pad's axes through the dead zone, and its steps into the game.
#include "app/pad_controls.h"

#include <algorithm>
#include <cmath>

#include "world/game.h"

namespace {

using platform::GamepadState;

// An axis as a fraction of full reach; -32768 reaches a little further than
// 32767 and is held at -1.
double reach(int16_t value) { return std::clamp(static_cast<double>(value) / 32767.0, -1.0, 1.0); }

// The stick (x, y) through the radial dead zone.
void throughDeadZone(double& x, double& y, double deadZone) {
  const double length = std::hypot(x, y);
  if (!(length > deadZone) || length == 0.0) {
    x = 0.0;
    y = 0.0;
    return;
  }
  // A square gate lets the corners reach past 1; they count as full.
  const double scaled = std::min(1.0, (length - deadZone) / (1.0 - deadZone));
  x = x / length * scaled;
  y = y / length * scaled;
}

double trigger(int16_t value, double deadZone) {
  const double pulled = std::clamp(static_cast<double>(value) / 32767.0, 0.0, 1.0);
  if (!(pulled > deadZone)) return 0.0;
  return std::min(1.0, (pulled - deadZone) / (1.0 - deadZone));
}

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
  deadZone = std::clamp(deadZone, 0.0, 0.95);
  PadMotion motion;
  double x = reach(state.axes[platform::kPadLeftX]);
  double y = reach(state.axes[platform::kPadLeftY]);
  throughDeadZone(x, y, deadZone);
  motion.strafe = x;
  motion.forward = y == 0.0 ? 0.0 : -y;  // the stick's y grows towards the user
  double turnX = reach(state.axes[platform::kPadRightX]);
  double turnY = reach(state.axes[platform::kPadRightY]);
  throughDeadZone(turnX, turnY, deadZone);
  motion.turn = turnX;
  motion.climb = trigger(state.axes[platform::kPadTriggerRight], deadZone) -
                 trigger(state.axes[platform::kPadTriggerLeft], deadZone);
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

  startWentDown = state.held(kPadStart) && (lastButtons >> kPadStart & 1u) == 0;
  backHeld = state.held(kPadBack);
  lastButtons = state.buttons;
}
