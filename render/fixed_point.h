// Float-to-integer conversions of the renderer that are defined for every
// input: values beyond the target range saturate and NaN gives a fixed value,
// so a camera inside a wall, a huge eye height or a ray along an axis never
// reaches an undefined conversion.
#pragma once

#include <cstdint>

namespace render {

// Truncates toward zero into int32; NaN gives INT32_MIN, which every caller
// treats as "outside" (a negative cell index or a row above the screen).
inline int32_t truncToInt32(double value) {
  if (!(value > -2147483649.0)) return INT32_MIN;  // also NaN
  if (value >= 2147483648.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// Truncates toward zero into int64 with saturation; NaN gives 0.
inline int64_t truncToInt64(double value) {
  if (value != value) return 0;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  if (value >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(value);
}

// Truncates toward zero and keeps the low 32 bits of the (saturated 64-bit)
// integer: the wrap-around form of 32-bit fixed-point coordinates.
inline uint32_t truncLow32(double value) {
  return static_cast<uint32_t>(static_cast<uint64_t>(truncToInt64(value)));
}

// Truncates toward zero into uint32 with saturation at both ends; NaN gives 0.
inline uint32_t truncToUint32Saturated(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

}  // namespace render
