// The length of the vector (x, y), as the C library the desktop walk was
// built on computes it: both squares are exact in double, their sum is
// rounded once, the double square root (correctly rounded on every build)
// is rounded to float.
#include <cmath>
#include <cstdint>

#include "lib/walk/float_bits.h"
#include "lib/walk/trig.h"

namespace walk {
namespace {

bool isNaN(uint32_t u) { return (u & 0x7fffffffu) > 0x7f800000u; }
bool isSignallingNaN(uint32_t u) { return isNaN(u) && (u & 0x00400000u) == 0; }
bool isInfinite(uint32_t u) { return (u & 0x7fffffffu) == 0x7f800000u; }

}  // namespace

float hypotenuse(float x, float y) {
  const uint32_t ux = bits::of(x);
  const uint32_t uy = bits::of(y);
  if (isNaN(ux) || isNaN(uy) || isInfinite(ux) || isInfinite(uy)) {
    // An infinity wins over a quiet NaN; a signalling NaN, or NaNs alone,
    // give the first NaN quietened, as an x86 addition of the two does.
    if ((isInfinite(ux) || isInfinite(uy)) && !isSignallingNaN(ux) && !isSignallingNaN(uy)) {
      return bits::toFloat(0x7f800000u);
    }
    return bits::quietNaN(isNaN(ux) ? ux : uy);
  }
  const double dx = x;
  const double dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace walk
