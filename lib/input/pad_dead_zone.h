// The pad's dead zone, in one place for the controls that read a pad and
// for the input that takes several pads together: a stick whose deflection
// (its distance from the centre, as a part of full reach) is within the
// zone is at rest; beyond it the deflection is rescaled to grow from 0 at
// the zone's edge to 1 at full reach, in the stick's own direction. A
// trigger gets the same zone on its travel.
#pragma once

#include <cstdint>

namespace pad {

// The largest zone taken; a wider one is held here, so that a full stick
// still moves.
constexpr double kMaxDeadZone = 0.95;

// An axis as a part of full reach, -1 .. 1; -32768 reaches a little further
// than 32767 and is held at -1.
double reach(int16_t value);

// The stick (x, y), each a reach, through the radial zone.
void throughDeadZone(double& x, double& y, double deadZone);

// A trigger's pull (0 .. 32767) through the zone, 0 .. 1.
double triggerThroughDeadZone(int16_t value, double deadZone);

// The stick position that throughDeadZone takes to (x, y), or as near as
// the axes' steps come (a length of 1 or more: one of full reach). (0, 0)
// stays at rest.
void stickBeforeDeadZone(double x, double y, double deadZone, int16_t& stickX, int16_t& stickY);

}  // namespace pad
