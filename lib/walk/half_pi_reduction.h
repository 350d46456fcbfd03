// Reduction of a float argument by pi/2 in double precision, shared by the
// walk's sine, cosine and tangent: the angle minus the nearest multiple n of
// pi/2, with n. Both forms repeat the C library's arithmetic exactly.
#pragma once

#include <cmath>
#include <cstdint>

namespace walk::reduction {

// reduceModerate serves sizes whose top 12 bits (bits::top12) are below
// this, |x| < 120; reduceLarge the finite ones above.
inline constexpr uint32_t kTop12Moderate = 0x42f;

// 2/pi scaled by 2^24, so that the quadrant lands in bits 24 .. 31 of the
// truncated product; pi/2 to double precision.
inline constexpr double kTwoOverPiScaled = 0x1.45F306DC9C883p+23;
inline constexpr double kHalfPi = 0x1.921FB54442D18p0;
// 2 pi / 2^64: the value of one unit of the 2.62 fixed-point remainder.
inline constexpr double kTwoPiOver2To64 = 0x1.921FB54442D18p-62;

// 4/pi to 192 bits; entry i holds bits 8(i-3)+1 .. 8i+32 of the fraction
// (the first three shorter), so that any 96-bit window starting on a byte
// is three aligned words four entries apart.
inline constexpr uint32_t kFourOverPi[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041,
};

// x minus the nearest multiple n of pi/2, for |x| < 120, with n: one
// multiply-subtract with pi/2 to double precision.
inline double reduceModerate(double x, bool fused, int& quadrant) {
  const double r = x * kTwoOverPiScaled;
  // The truncated product is 2^24 times x / (pi/2); adding half a quadrant
  // and shifting rounds it to the nearest quadrant (an arithmetic shift).
  const int n = (static_cast<int32_t>(r) + 0x800000) >> 24;
  quadrant = n;
  // The sine and cosine fuse the multiply-subtract, the tangent does not.
  return fused ? std::fma(-static_cast<double>(n), kHalfPi, x) : x - n * kHalfPi;
}

// |x| minus the nearest multiple n of pi/2 for |x| >= 120, from the float's
// bits: the 24-bit mantissa times a 96-bit window of 4/pi is the exact
// remainder as a 2.62 fixed-point number of quadrants (mod 4).
inline double reduceLarge(uint32_t xi, int& quadrant) {
  const uint32_t* window = &kFourOverPi[(xi >> 26) & 15];
  const int shift = static_cast<int>((xi >> 23) & 7);
  uint32_t mantissa = (xi & 0xffffff) | 0x800000;
  mantissa <<= shift;  // wraps on purpose: the bits shifted out are whole turns
  uint64_t res0 = static_cast<uint32_t>(mantissa * window[0]);
  const uint64_t res1 = static_cast<uint64_t>(mantissa) * window[4];
  const uint64_t res2 = static_cast<uint64_t>(mantissa) * window[8];
  res0 = (res2 >> 32) | (res0 << 32);
  res0 += res1;
  const uint64_t n = (res0 + (1ULL << 61)) >> 62;
  res0 -= n << 62;
  quadrant = static_cast<int>(n);
  return static_cast<double>(static_cast<int64_t>(res0)) * kTwoPiOver2To64;
}

}  // namespace walk::reduction
