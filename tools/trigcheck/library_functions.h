// The walk's own float functions beside the C library's, for the exhaustive
// check and its sample test: each pair by name, and the NaN test both read
// on the bits.
#pragma once

#include <cmath>
#include <cstdint>

#include "lib/walk/float_bits.h"
#include "lib/walk/trig.h"

namespace trigcheck {

struct Function {
  const char* name;
  float (*ours)(float);
  float (*library)(float);
};

inline float librarySine(float x) { return std::sin(x); }
inline float libraryCosine(float x) { return std::cos(x); }
inline float libraryTangent(float x) { return std::tan(x); }
inline float libraryArctangent(float x) { return std::atan(x); }

inline const Function kFunctions[] = {
    {"sine", walk::sine, librarySine},
    {"cosine", walk::cosine, libraryCosine},
    {"tangent", walk::tangent, libraryTangent},
    {"arctangent", walk::arctangent, libraryArctangent},
};

inline bool isNaN(uint32_t u) { return (u & 0x7fffffffu) > 0x7f800000u; }

}  // namespace trigcheck
