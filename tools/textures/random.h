// A small seeded generator so that every texture comes out the same on every
// machine and every run.
#pragma once

#include <cstdint>

namespace tex {

// 32-bit avalanche hash of a few integers; the lattice and cell values of the
// noise functions come from it.
inline uint32_t hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Uniform in [0, 1) from a hash.
inline float unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

// xorshift64* stream of numbers.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  float uniform() { return unit(next()); }                                  // [0, 1)
  float range(float low, float high) { return low + (high - low) * uniform(); }
  int below(int bound) { return static_cast<int>(next() % static_cast<uint32_t>(bound)); }

 private:
  uint64_t state_;
};

}  // namespace tex
