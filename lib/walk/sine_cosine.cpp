// Sine and cosine of a float, computed in double: a quadrant reduction by
// pi/2 (one fused step below 120, an integer product with 4/pi above) and a
// short polynomial in the reduced angle, rounded to float once at the end.
// The coefficients and the order of the operations, with the multiply-adds
// fused, are those of the C library the desktop walk was built on, so that
// both give the same bits for every float.
#include <cmath>
#include <cstdint>

#include "lib/walk/float_bits.h"
#include "lib/walk/half_pi_reduction.h"
#include "lib/walk/trig.h"

namespace walk {
namespace {

// One set of polynomial coefficients; the second set has the cosine's
// negated, so that quadrants 2 and 3 take their sign for free.
struct SineCosinePolynomial {
  double c0, c1, c2, c3, c4;  // cosine: c0 + c1 x^2 + ... + c4 x^8
  double s1, s2, s3;          // sine: x + s1 x^3 + s2 x^5 + s3 x^7
};

constexpr SineCosinePolynomial kPolynomials[2] = {
    {0x1p0, -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10, 0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
    {-0x1p0, 0x1.ffffffd0c621cp-2, -0x1.55553e1068f19p-5, 0x1.6c087e89a359dp-10, -0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
};

// The sign of the sine in quadrants 0 .. 3.
constexpr double kQuadrantSign[4] = {1.0, -1.0, -1.0, 1.0};

constexpr uint32_t kTop12QuarterPi = 0x3f4;  // |x| below 0.75
constexpr uint32_t kTop12Tiny = 0x398;       // |x| below 2^-12
constexpr uint32_t kTop12Infinity = 0x7f8;

// The sine polynomial at x for an even quadrant, the cosine one for an odd.
float evaluate(double x, double x2, const SineCosinePolynomial& p, int quadrant) {
  if ((quadrant & 1) == 0) {
    const double x3 = x * x2;
    const double s1 = std::fma(x2, p.s3, p.s2);
    const double x7 = x3 * x2;
    const double s = std::fma(x3, p.s1, x);
    return static_cast<float>(std::fma(x7, s1, s));
  }
  const double x4 = x2 * x2;
  const double c2 = std::fma(x2, p.c4, p.c3);
  const double c1 = std::fma(x2, p.c1, p.c0);
  const double x6 = x4 * x2;
  const double c = std::fma(x4, p.c2, c1);
  return static_cast<float>(std::fma(x6, c2, c));
}

// Sine (cosineShift 0) or cosine (cosineShift 1) of a float at or above
// 0.75 in size, finite or not.
float reducedSineOrCosine(float y, int cosineShift) {
  const uint32_t top = bits::top12(y);
  if (top < reduction::kTop12Moderate) {
    int n = 0;
    const double x = reduction::reduceModerate(y, true, n);
    const double s = kQuadrantSign[n & 3];
    const SineCosinePolynomial& p = kPolynomials[(n & 2) != 0 ? 1 : 0];
    return evaluate(x * s, x * x, p, n ^ cosineShift);
  }
  if (top < kTop12Infinity) {
    const uint32_t xi = bits::of(y);
    const int sign = static_cast<int>(xi >> 31);
    int n = 0;
    const double x = reduction::reduceLarge(xi, n);
    const double s = kQuadrantSign[(n + sign) & 3];
    const SineCosinePolynomial& p = kPolynomials[((n + sign) & 2) != 0 ? 1 : 0];
    return evaluate(x * s, x * x, p, n ^ cosineShift);
  }
  const uint32_t u = bits::of(y);
  return (u & 0x7fffffu) != 0 ? bits::quietNaN(u) : bits::invalidNaN();
}

}  // namespace

float sine(float y) {
  if (bits::top12(y) < kTop12QuarterPi) {
    if (bits::top12(y) < kTop12Tiny) return y;  // sin x rounds to x
    const double x = y;
    return evaluate(x, x * x, kPolynomials[0], 0);
  }
  return reducedSineOrCosine(y, 0);
}

float cosine(float y) {
  if (bits::top12(y) < kTop12QuarterPi) {
    if (bits::top12(y) < kTop12Tiny) return 1.0f;  // cos x rounds to 1
    const double x = y;
    return evaluate(x, x * x, kPolynomials[0], 1);
  }
  return reducedSineOrCosine(y, 1);
}

}  // namespace walk
