// The yardstick loops, kept out of line so the compiler cannot fold them into
// the measurement. The store loop stays scalar (no vectorisation), one store
// per pixel, with a value that changes along the row so it cannot become a
// memset. The vector loop has one dependency chain per register, so it is
// bound by the processor's vector throughput, as the filters are.
#include "tools/bench/reference_loops.h"

#include <cstring>

namespace bench {

void clearFrame(uint8_t* pixels, int pitch, int height) {
  std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(height));
}

#if defined(__GNUC__) && !defined(__clang__)
__attribute__((noinline, optimize("no-tree-vectorize")))
#else
__attribute__((noinline))
#endif
void storeFrame(uint8_t* pixels, int pitch, int width, int height, uint32_t seed) {
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable)
#endif
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
    uint32_t value = seed + static_cast<uint32_t>(y);
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable)
#endif
    for (int x = 0; x < width; ++x) {
      row[x] = value;
      value += 0x01010101u;
    }
  }
}

namespace {

// Sixteen or eight 16-bit lanes: packed multiplies and adds of the width the
// function that takes them in is compiled for.
using Lanes256 = uint16_t __attribute__((vector_size(32)));
using Lanes128 = uint16_t __attribute__((vector_size(16)));

template <class Lanes>
__attribute__((always_inline)) inline uint32_t chains(int rounds, uint32_t seed) {
  Lanes lanes[8];
  for (int i = 0; i < 8; ++i) lanes[i] = static_cast<uint16_t>(seed + static_cast<uint32_t>(i)) + Lanes{};
  // Odd, and not known here: a multiply stays a multiply.
  const Lanes step = static_cast<uint16_t>(2 * seed + 3) + Lanes{};
  for (int round = 0; round < rounds; ++round)
    for (Lanes& lane : lanes) lane = lane * step + step;
  uint32_t folded = 0;
  for (const Lanes& lane : lanes) folded += lane[0];
  return folded;
}

__attribute__((noinline, target("avx2"))) uint32_t vectorWorkAvx2(int rounds, uint32_t seed) {
  return chains<Lanes256>(rounds, seed);
}

__attribute__((noinline)) uint32_t vectorWorkSse2(int rounds, uint32_t seed) {
  return chains<Lanes128>(rounds, seed);
}

}  // namespace

uint32_t vectorWork(int rounds, bool avx2, uint32_t seed) {
  return avx2 ? vectorWorkAvx2(rounds, seed) : vectorWorkSse2(rounds, seed);
}

}  // namespace bench
