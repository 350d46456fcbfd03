// The yardstick loops, kept out of line so the compiler cannot fold them into
// the measurement. The store loop stays scalar (no vectorisation), one store
// per pixel, with a value that changes along the row so it cannot become a
// memset.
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

}  // namespace bench
