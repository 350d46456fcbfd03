// The two yardsticks of the benchmark: a memset of a frame and a scalar loop
// that stores one 32-bit value per pixel, row by row through the pitch.
#pragma once

#include <cstdint>

namespace bench {

void clearFrame(uint8_t* pixels, int pitch, int height);
void storeFrame(uint8_t* pixels, int pitch, int width, int height, uint32_t seed);

}  // namespace bench
