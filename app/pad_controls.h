// The gamepad as the walk's controls: the left stick walks and steps
// sideways, the right stick turns, the triggers and shoulder buttons raise
// and lower the eye, the direction pad walks and steps like the arrows; Start
// shows or hides the panel and Back leaves. The sticks feed the same game
// inputs as the keys and the mouse, scaled so that a full stick walks as fast
// as a held key and turns as fast as a brisk mouse; part of a stick gives
// that part of the speed, its fractions carried from frame to frame.
#pragma once

#include <cstdint>

#include "lib/input/carried_steps.h"
#include "lib/platform/i_gamepad.h"

class Game;

// A pad's sticks and triggers with the dead zone taken out, each in -1 .. 1
// (forward, right, turn to the right, up positive).
struct PadMotion {
  double forward = 0.0;
  double strafe = 0.0;
  double turn = 0.0;
  double climb = 0.0;
};

// The state through the radial dead zone of lib/input/pad_dead_zone.h: a
// stick whose deflection (its distance from the centre, as a fraction of
// full reach) is within deadZone counts as at rest; beyond it the deflection
// is rescaled so that it grows from 0 at the dead zone's edge to 1 at full
// reach, in the stick's own direction. The triggers get the same zone on
// their travel.
PadMotion padMotion(const platform::GamepadState& state, double deadZone);

// Turn rate of a full stick, radians per second: what a brisk mouse gives.
constexpr double kPadTurnRate = 5.0;

// Mouse counts per frame that make a full stick's turn at this screen width:
// the turn rule gives counts x 1000 / width radians per second, truncated,
// so the counts are rounded up.
int32_t padTurnCounts(int screenWidth);

class PadControls {
 public:
  static constexpr double kDefaultDeadZone = 0.2;

  // Adds this frame's steps of the pad to the game. Walking, stepping and
  // climbing add at most what keeps each input within one step either way
  // (a held key and a full stick together are not twice as fast).
  void feed(const platform::GamepadState& state, Game& game, int screenWidth);

  // Start was pressed since the feed before the last (held, or tapped and
  // let go between the two).
  bool startPressed() const { return startWentDown; }
  // Back is held in the state of the last feed, or was tapped before it.
  bool leaveHeld() const { return backHeld; }

  double deadZone = kDefaultDeadZone;

 private:
  CarriedSteps forward;
  CarriedSteps strafe;
  CarriedSteps turn;
  CarriedSteps climb;
  uint16_t lastButtons = 0;
  bool startWentDown = false;
  bool backHeld = false;
};

// Mouse counts scaled by the sensitivity before the turn rule; fractions are
// carried. At 1 the counts come back unchanged.
class MouseTurn {
 public:
  int32_t counts(int32_t raw) { return steps.take(static_cast<double>(raw) * sensitivity); }
  double sensitivity = 1.0;

 private:
  CarriedSteps steps;
};
