// The walk's own trigonometry against the C library's float functions, on
// a dense sample of all floats and on the edges of every branch, the
// hypotenuse on the column rays' pairs and random ones, and fixed results
// that hold on every build. vantorel-trigcheck makes the full comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

#include "lib/walk/trig.h"
#include "tools/trigcheck/library_functions.h"

namespace {

// The bit views of the walk's own float code.
constexpr auto bitsOf = walk::bits::of;
constexpr auto floatOf = walk::bits::toFloat;
using trigcheck::Function;
using trigcheck::isNaN;
using trigcheck::kFunctions;

// Equal bits, or both NaN with the same sign. Read on the bits: the compiler
// takes a hypotenuse to be non-negative and would fold its signbit to 0.
bool agree(float a, float b) {
  const uint32_t ua = bitsOf(a);
  const uint32_t ub = bitsOf(b);
  if (isNaN(ua) || isNaN(ub)) return isNaN(ua) && isNaN(ub) && (ua >> 31) == (ub >> 31);
  return ua == ub;
}

// Inputs on the edges of the branches: zeros, subnormals, the small-angle
// cut-offs, pi/4 and the reduction thresholds, the floats nearest the
// multiples of pi/2 with their neighbours, huge values, infinities, NaNs,
// the powers of two and their predecessors; each with both signs.
std::vector<uint32_t> edgeInputs() {
  std::vector<uint32_t> inputs = {
      0x00000000, 0x00000001, 0x000fffff, 0x007fffff, 0x00800000, 0x00800001,  // zero, subnormals, smallest normal
      0x31000000, 0x317fffff, 0x31800000, 0x38ffffff, 0x39000000, 0x397fffff, 0x39800000,  // tiny-angle cut-offs
      0x3ee00000, 0x3f2ca13f, 0x3f2ca140, 0x3f300000, 0x3f3fffff, 0x3f400000,  // kernel and table breakpoints
      0x3f490fd8, 0x3f490fda, 0x3f490fdb, 0x3f490fdc, 0x3f980000, 0x401c0000,  // pi/4, 19/16, 39/16
      0x4016cbe4, 0x42efffff, 0x42f00000, 0x43490f80, 0x43490f81,              // 3pi/4, 120, 2^7 pi/2
      0x4bffffff, 0x4c000000, 0x4c800000, 0x50800000, 0x5f000000,              // 2^25, 2^26, 2^34, 2^63
      0x7effffff, 0x7f7fffff,                                                   // huge
      0x7f800000, 0x7f800001, 0x7fc00000, 0x7fffffff, 0x7fa00000,               // infinity, NaNs
      // Where the sine and cosine without fused multiply-adds would part
      // from the fused form.
      0x4255b0a9, 0x42a35c07, 0x42a35d44, 0x42a97360, 0x42cf5854, 0x42e87a55, 0x418a3adb, 0x418a3adc,
      0x418a3add, 0x418a3ade, 0x41bc76d9, 0x4202eb4b, 0x42687a55, 0x4280ce28, 0x42870e40, 0x42c55faa,
      0x42d8d23e,
  };
  for (int k = 1; k <= 4096; ++k) {
    const uint32_t nearest = bitsOf(static_cast<float>(k * 1.57079632679489661923));
    for (uint32_t d = 0; d < 5; ++d) inputs.push_back(nearest - 2 + d);
  }
  for (int e = 0; e < 127; ++e) {
    const uint32_t power = static_cast<uint32_t>(e + 127) << 23;
    inputs.push_back(power - 1);
    inputs.push_back(power);
  }
  const size_t positives = inputs.size();
  for (size_t i = 0; i < positives; ++i) inputs.push_back(inputs[i] | 0x80000000u);
  return inputs;
}

void expectAgreement(const std::vector<uint32_t>& inputs, const char* what, bool withSineAndCosine) {
  for (const Function& f : kFunctions) {
    if (!withSineAndCosine && (f.ours == walk::sine || f.ours == walk::cosine)) continue;
    int differing = 0;
    for (const uint32_t u : inputs) {
      const float x = floatOf(u);
      const float ours = f.ours(x);
      const float library = f.library(x);
      if (agree(ours, library)) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << f.name << " of " << what << " " << std::hex << u << ": ours " << bitsOf(ours) << ", library "
                      << bitsOf(library);
      }
    }
    EXPECT_EQ(differing, 0) << f.name << " over " << inputs.size() << " " << what;
  }
}

// The C library computes its sine and cosine with fused multiply-adds where
// the processor has them (the walk's results are the fused ones); without
// them its sinf and cosf part from the fused form on 34 of all floats. On an
// input where the two forms part, tell which this machine has.
// The input is read through a volatile so that the compiler cannot fold the
// call with its own, correctly rounded, sine.
bool libraryFusesSineAndCosine() {
  volatile uint32_t probe = 0x4255b0a9;
  return bitsOf(std::sin(floatOf(probe))) == 0xbc7d08a9;
}

void expectAgreementWhereComparable(const std::vector<uint32_t>& inputs, const char* what) {
  if (!libraryFusesSineAndCosine()) {
    // Only the tangent and arctangent can be compared with this library.
    std::cout << "[ NOTE     ] this C library's sine and cosine are the unfused form\n";
  }
  expectAgreement(inputs, what, libraryFusesSineAndCosine());
}

TEST(Trigonometry, AgreesWithTheCLibraryOnADenseSampleOfAllFloats) {
  std::vector<uint32_t> inputs;
  for (uint64_t u = 0; u <= 0xffffffffu; u += 4099) inputs.push_back(static_cast<uint32_t>(u));
  expectAgreementWhereComparable(inputs, "sampled floats");
}

TEST(Trigonometry, AgreesWithTheCLibraryOnTheEdgesOfEveryBranch) {
  expectAgreementWhereComparable(edgeInputs(), "edge inputs");
}

// Results that hold on every build, whatever its C library: one input in
// each branch, with the bits of sin, cos, tan and atan.
struct Expected {
  uint32_t x, sin, cos, tan, atan;
};

constexpr Expected kExpected[] = {
    {0x00000000, 0x00000000, 0x3f800000, 0x00000000, 0x00000000},  // 0
    {0x80000001, 0x80000001, 0x3f800000, 0x80000001, 0x80000001},  // -1.40129846e-45
    {0x39000000, 0x39000000, 0x3f800000, 0x39000000, 0x39000000},  // 0.000122070312
    {0x3a000000, 0x39ffffff, 0x3f7ffffe, 0x3a000001, 0x39ffffff},  // 0.00048828125
    {0x3e800000, 0x3e7d5777, 0x3f780aa5, 0x3e82bc2d, 0x3e7adbb0},  // 0.25
    {0x3f2ca140, 0x3f1fd743, 0x3f47f79d, 0x3f4ca13c, 0x3f17e20d},  // 0.67433548
    {0x3f490fdb, 0x3f3504f3, 0x3f3504f3, 0x3f800000, 0x3f2a7026},  // 0.785398185
    {0x3f4915b2, 0x3f350915, 0x3f3500d2, 0x3f8005d7, 0x3f2a73c3},  // 0.785487294
    {0x3fb19416, 0x3f7bb425, 0x3e3ad0cc, 0x40ac758f, 0x3f723cde},  // 1.38733172
    {0x3fc90fdb, 0x3f800000, 0xb33bbd2e, 0xcbae8a4b, 0x3f807f4c},  // 1.57079637
    {0x40490fdb, 0xb3bbbd2e, 0xbf800000, 0x33bbbd2e, 0x3fa19dc5},  // 3.14159274
    {0x4096cbe4, 0xbf800000, 0x324cde2e, 0xcc9ff26d, 0x3fae4bea},  // 4.71238899
    {0x40c90fdb, 0x343bbd2e, 0x3f800000, 0x343bbd2e, 0x3fb4dc0b},  // 6.28318548
    {0x42f00000, 0x3f14a2ef, 0x3f506e2a, 0x3f368f3b, 0x3fc7fecb},  // 120
    {0x43490f80, 0xbab5443f, 0x3f7ffff0, 0xbab5444a, 0x3fc86ce1},  // 201.060547
    {0x4350ea73, 0x3f800000, 0x38c58ed7, 0x4625dd80, 0x3fc87302},  // 208.915817
    {0x4c000000, 0xbf79fd0a, 0xbe5c9c0d, 0x40910bc1, 0x3fc90fdb},  // 33554432
    {0x50800000, 0x3f70779b, 0xbeafa16c, 0xc02f40cd, 0x3fc90fdb},  // 1.71798692e+10
    {0x7f7fffff, 0xbf0599b3, 0x3f5a5f96, 0xbf1c9eca, 0x3fc90fdb},  // 3.40282347e+38
    {0xc0a00000, 0x3f757c10, 0x3e913c2c, 0x40585a5c, 0xbfafcb99},  // -5
};

TEST(Trigonometry, GivesTheSameBitsOnEveryBuild) {
  for (const Expected& e : kExpected) {
    const float x = floatOf(e.x);
    EXPECT_EQ(bitsOf(walk::sine(x)), e.sin) << std::hex << e.x;
    EXPECT_EQ(bitsOf(walk::cosine(x)), e.cos) << std::hex << e.x;
    EXPECT_EQ(bitsOf(walk::tangent(x)), e.tan) << std::hex << e.x;
    EXPECT_EQ(bitsOf(walk::arctangent(x)), e.atan) << std::hex << e.x;
  }
}

// NaNs are given on the bits, not left to the arithmetic of the build: a NaN
// comes back quiet with its sign and payload, and an infinite angle gives
// the x86 default NaN (sign set), as the desktop's library does.
TEST(Trigonometry, NaNsAndInfinitiesGiveFixedNaNs) {
  struct Case {
    uint32_t x;
    uint32_t periodic;  // sin, cos, tan
    uint32_t atan;
  };
  const Case cases[] = {
      {0x7f800000, 0xffc00000, 0x3fc90fdb}, {0xff800000, 0xffc00000, 0xbfc90fdb},
      {0x7fc00000, 0x7fc00000, 0x7fc00000}, {0xffc00001, 0xffc00001, 0xffc00001},
      {0x7f800001, 0x7fc00001, 0x7fc00001},  // signalling: quietened
  };
  for (const Case& c : cases) {
    const float x = floatOf(c.x);
    EXPECT_EQ(bitsOf(walk::sine(x)), c.periodic) << std::hex << c.x;
    EXPECT_EQ(bitsOf(walk::cosine(x)), c.periodic) << std::hex << c.x;
    EXPECT_EQ(bitsOf(walk::tangent(x)), c.periodic) << std::hex << c.x;
    EXPECT_EQ(bitsOf(walk::arctangent(x)), c.atan) << std::hex << c.x;
  }
}

// The hypotenuse on the column rays' pairs (projection distances of screen
// sizes with their column offsets, thinned), on pseudo-random bit patterns
// and on the edges: zeros, subnormals, the largest floats, infinities
// against NaNs either way round, signalling NaNs.
TEST(Hypotenuse, AgreesWithTheCLibraryOnTheColumnRaysAndOnRandomPairs) {
  std::vector<std::pair<float, float>> pairs;
  for (int size = 1; size <= 16384; size += 7) {
    for (const float distance : {static_cast<float>(size), static_cast<float>(size) * 4.0f / 3.0f}) {
      const int half = static_cast<int>(distance / 2.0f) + 1;
      for (int column = -half; column <= half; column += 13) pairs.emplace_back(distance, static_cast<float>(column));
    }
  }
  uint64_t state = 1;
  for (int i = 0; i < 1 << 20; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto x = static_cast<uint32_t>(state >> 32);
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    pairs.emplace_back(floatOf(x), floatOf(static_cast<uint32_t>(state >> 32)));
  }
  const uint32_t edges[] = {0x00000000, 0x80000000, 0x00000001, 0x007fffff, 0x00800000, 0x3f800000, 0x5f800000,
                            0x7f7fffff, 0x7f800000, 0xff800000, 0x7fc00000, 0xffc00001, 0x7f800001, 0xff800001};
  for (const uint32_t x : edges) {
    for (const uint32_t y : edges) pairs.emplace_back(floatOf(x), floatOf(y));
  }
  int differing = 0;
  for (const auto& [x, y] : pairs) {
    const float ours = walk::hypotenuse(x, y);
    const float library = std::hypot(x, y);
    if (agree(ours, library)) continue;
    if (++differing <= 5) {
      ADD_FAILURE() << std::hex << bitsOf(x) << ", " << bitsOf(y) << ": ours " << bitsOf(ours) << ", library "
                    << bitsOf(library);
    }
  }
  EXPECT_EQ(differing, 0) << "over " << pairs.size() << " pairs";
}

TEST(Hypotenuse, GivesFixedResultsForInfinitiesAndNaNs) {
  struct Case {
    uint32_t x, y, length;
  };
  const Case cases[] = {
      {0x40400000, 0x40800000, 0x40a00000},  // 3, 4: 5
      {0x7f7fffff, 0x7f7fffff, 0x7f800000},  // past the largest float: infinity
      {0x7f800000, 0x7fc00000, 0x7f800000},  // an infinity wins over a quiet NaN
      {0xffc00001, 0xff800000, 0x7f800000},
      {0x7f800001, 0x7f800000, 0x7fc00001},  // but not over a signalling one
      {0x3f800000, 0xffc00002, 0xffc00002},  // NaNs alone come back quiet
      {0xff800003, 0x7fc00000, 0xffc00003},  // the first of two
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bitsOf(walk::hypotenuse(floatOf(c.x), floatOf(c.y))), c.length) << std::hex << c.x << ", " << c.y;
  }
}

}  // namespace
