// The yardsticks of the benchmark: a memset of a frame, a scalar loop that
// stores one 32-bit value per pixel, row by row through the pitch, and a
// vector loop that computes in registers alone, touching no memory.
#pragma once

#include <cstdint>

namespace bench {

void clearFrame(uint8_t* pixels, int pitch, int height);
void storeFrame(uint8_t* pixels, int pitch, int width, int height, uint32_t seed);
// `rounds` rounds of packed multiplies and adds on eight independent
// registers, 256 bits wide with `avx2`, else 128; returns a value folded
// from the registers so that the work cannot be left out.
uint32_t vectorWork(int rounds, bool avx2, uint32_t seed);

}  // namespace bench
