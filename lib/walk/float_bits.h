// Bit views of floats and doubles for the walk's trigonometry: the exponent
// and mantissa tests and the quiet-NaN results are made on the bits.
#pragma once

#include <cstdint>
#include <cstring>

namespace walk::bits {

inline uint32_t of(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

inline float toFloat(uint32_t u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// The top 12 bits of |x|: sign cleared, the exponent and 3 mantissa bits;
// the size tests of the sine, cosine and tangent compare these.
inline uint32_t top12(float x) { return (of(x) >> 20) & 0x7ff; }

// A NaN input comes back quiet (bit 22 set) with its sign and payload, as an
// x86 arithmetic operation returns it; built on the bits so that a runtime
// free to choose its own NaNs gives the same.
inline float quietNaN(uint32_t u) { return toFloat(u | 0x00400000u); }

// The NaN an x86 invalid operation makes (inf - inf, 0 / 0): sign set, quiet.
inline float invalidNaN() { return toFloat(0xffc00000u); }

}  // namespace walk::bits
