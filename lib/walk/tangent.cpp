// Tangent of a float: the argument is reduced by pi/2 in double and split
// into a float head and tail, then an odd polynomial in float arithmetic
// gives tan or -1/tan of the reduced angle. The constants and every
// operation are those of the C library the desktop walk was built on, so
// both give the same bits.
#include <cstdint>

#include "lib/walk/float_bits.h"
#include "lib/walk/half_pi_reduction.h"
#include "lib/walk/trig.h"

namespace walk {
namespace {

// x minus the nearest multiple n of pi/2 as y[0] + y[1], and n; x finite.
// The remainder is formed in double and split into two floats.
int reduceByHalfPi(float x, float* y) {
  int n = 0;
  double r = 0.0;
  if (bits::top12(x) < reduction::kTop12Moderate) {
    r = reduction::reduceModerate(x, false, n);
  } else {
    const uint32_t xi = bits::of(x);
    r = reduction::reduceLarge(xi, n);
    if ((xi >> 31) != 0) r = -r;
  }
  y[0] = static_cast<float>(r);
  y[1] = static_cast<float>(r - y[0]);
  return n;
}

constexpr float kQuarterPi = 7.8539812565e-01f;
constexpr float kQuarterPiLow = 3.7748947079e-08f;
constexpr float kT[] = {
    3.3333334327e-01f, 1.3333334029e-01f, 5.3968254477e-02f, 2.1869488060e-02f, 8.8632395491e-03f,
    3.5920790397e-03f, 1.4562094584e-03f, 5.8804126456e-04f, 2.4646313977e-04f, 7.8179444245e-05f,
    7.1407252108e-05f, -1.8558637748e-05f, 2.5907305826e-05f,
};

float absolute(float x) { return bits::toFloat(bits::of(x) & 0x7fffffffu); }

// tan(x + y) for |x + y| <= pi/4 when iy is 1, -1/tan(x + y) when iy is -1.
float tangentKernel(float x, float y, int iy) {
  const int32_t hx = static_cast<int32_t>(bits::of(x));
  const int32_t ix = hx & 0x7fffffff;
  if (ix < 0x39000000) {  // below 2^-13: tan x rounds to x
    if (iy == 1) return x;
    return ix == 0 ? 1.0f / absolute(x) : -1.0f / x;
  }
  if (ix >= 0x3f2ca140) {  // at or above 0.6744: tan(pi/4 - x) instead
    if (hx < 0) {
      x = -x;
      y = -y;
    }
    const float z = kQuarterPi - x;
    const float w = kQuarterPiLow - y;
    x = z + w;
    y = 0.0f;
    // Within 2^-13 of pi/4, tan (pi/4 - x) is 1 - 2x to float precision.
    if (absolute(x) < 0x1p-13f) {
      return static_cast<float>((1 - ((hx >> 30) & 2)) * iy) * (1.0f - static_cast<float>(2 * iy) * x);
    }
  }
  float z = x * x;
  float w = z * z;
  // x^5 (T1 + x^2 T2 + ...) split into the even powers of x^4 and the odd.
  float r = kT[1] + w * (kT[3] + w * (kT[5] + w * (kT[7] + w * (kT[9] + w * kT[11]))));
  float v = z * (kT[2] + w * (kT[4] + w * (kT[6] + w * (kT[8] + w * (kT[10] + w * kT[12])))));
  float s = z * x;
  r = y + z * (s * (r + v) + y);
  r += kT[0] * s;
  w = x + r;
  if (ix >= 0x3f2ca140) {
    v = static_cast<float>(iy);
    return static_cast<float>(1 - ((hx >> 30) & 2)) * (v - 2.0f * (x - (w * w / (w + v) - r)));
  }
  if (iy == 1) return w;
  // -1/(x + r) with the quotient's error compensated: z and t are w and
  // -1/w with their low 12 mantissa bits cleared.
  z = bits::toFloat(bits::of(w) & 0xfffff000u);
  v = r - (z - x);  // z + v = r + x
  const float a = -1.0f / w;
  const float t = bits::toFloat(bits::of(a) & 0xfffff000u);
  s = 1.0f + t * z;
  return t + a * (s + t * v);
}

}  // namespace

float tangent(float x) {
  const uint32_t u = bits::of(x);
  const uint32_t ix = u & 0x7fffffffu;
  if (ix <= 0x3f490fda) return tangentKernel(x, 0.0f, 1);
  if (ix >= 0x7f800000u) return ix > 0x7f800000u ? bits::quietNaN(u) : bits::invalidNaN();
  float y[2];
  const int n = reduceByHalfPi(x, y);
  return tangentKernel(y[0], y[1], 1 - ((n & 1) << 1));
}

}  // namespace walk
