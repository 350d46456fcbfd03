// Arctangent of a float in float arithmetic: |x| is mapped into a small
// interval around 0 by one of four breakpoints (atan 0.5, 1, 1.5, infinity),
// where an odd polynomial in the mapped value finishes it. The constants and
// every operation are those of the C library the desktop walk was built on,
// so both give the same bits.
#include <cstdint>

#include "lib/walk/float_bits.h"
#include "lib/walk/trig.h"

namespace walk {
namespace {

// atan of 0.5, 1, 1.5 and infinity, each as a float and its remainder.
constexpr float kAtanHigh[] = {4.6364760399e-01f, 7.8539812565e-01f, 9.8279368877e-01f, 1.5707962513e+00f};
constexpr float kAtanLow[] = {5.0121582440e-09f, 3.7748947079e-08f, 3.4473217170e-08f, 7.5497894159e-08f};

constexpr float kA[] = {
    3.3333334327e-01f, -2.0000000298e-01f, 1.4285714924e-01f, -1.1111110449e-01f,
    9.0908870101e-02f, -7.6918758452e-02f, 6.6610731184e-02f, -5.8335702866e-02f,
    4.9768779427e-02f, -3.6531571299e-02f, 1.6285819933e-02f,
};

}  // namespace

float arctangent(float x) {
  const uint32_t u = bits::of(x);
  const uint32_t ix = u & 0x7fffffffu;
  const bool negative = (u >> 31) != 0;
  if (ix >= 0x4c000000u) {  // |x| >= 2^25, or not finite
    if (ix > 0x7f800000u) return bits::quietNaN(u);
    return negative ? -kAtanHigh[3] - kAtanLow[3] : kAtanHigh[3] + kAtanLow[3];
  }
  int id = -1;
  if (ix < 0x3ee00000u) {         // |x| < 0.4375
    if (ix < 0x31000000u) return x;  // |x| < 2^-29: atan x rounds to x
  } else {
    x = bits::toFloat(ix);
    if (ix < 0x3f980000u) {    // |x| < 1.1875
      if (ix < 0x3f300000u) {  // 7/16 <= |x| < 11/16
        id = 0;
        x = (2.0f * x - 1.0f) / (2.0f + x);
      } else {  // 11/16 <= |x| < 19/16
        id = 1;
        x = (x - 1.0f) / (x + 1.0f);
      }
    } else if (ix < 0x401c0000u) {  // |x| < 2.4375
      id = 2;
      x = (x - 1.5f) / (1.0f + 1.5f * x);
    } else {  // 2.4375 <= |x| < 2^25
      id = 3;
      x = -1.0f / x;
    }
  }
  const float z = x * x;
  const float w = z * z;
  // The sum of A[i] z^(i+1) split into odd and even powers of w.
  const float s1 = z * (kA[0] + w * (kA[2] + w * (kA[4] + w * (kA[6] + w * (kA[8] + w * kA[10])))));
  const float s2 = w * (kA[1] + w * (kA[3] + w * (kA[5] + w * (kA[7] + w * kA[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const float r = kAtanHigh[id] - ((x * (s1 + s2) - kAtanLow[id]) - x);
  return negative ? -r : r;
}

}  // namespace walk
