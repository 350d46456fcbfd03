// The pad's dead zone and its inverse.
#include "lib/input/pad_dead_zone.h"

#include <algorithm>
#include <cmath>

namespace pad {
namespace {

int16_t axisOf(double reachValue) {
  return static_cast<int16_t>(std::clamp(std::lround(reachValue * 32767.0), -32768L, 32767L));
}

}  // namespace

double reach(int16_t value) { return std::clamp(static_cast<double>(value) / 32767.0, -1.0, 1.0); }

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

double triggerThroughDeadZone(int16_t value, double deadZone) {
  const double pulled = std::clamp(static_cast<double>(value) / 32767.0, 0.0, 1.0);
  if (!(pulled > deadZone)) return 0.0;
  return std::min(1.0, (pulled - deadZone) / (1.0 - deadZone));
}

void stickBeforeDeadZone(double x, double y, double deadZone, int16_t& stickX, int16_t& stickY) {
  const double length = std::hypot(x, y);
  if (length == 0.0) {
    stickX = 0;
    stickY = 0;
    return;
  }
  // At full length or beyond, the direction out to the square's edge: one
  // axis lands on full reach exactly, so the length is at least 1 after
  // rounding too. Short of it, the length the zone rescales to this one.
  const double scale = length >= 1.0 ? 1.0 / std::max(std::fabs(x), std::fabs(y))
                                     : (deadZone + length * (1.0 - deadZone)) / length;
  stickX = axisOf(x * scale);
  stickY = axisOf(y * scale);
}

}  // namespace pad
