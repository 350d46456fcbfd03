// Error diffusion for 16-bit targets: each pixel's rounding error in the
// target format is handed to its right neighbour, row by row.
#pragma once

#include <cstdint>

class KRVPixelFormat;

// colours: width x height x 3 bytes (red, green, blue), rows top-down.
void KRVSpreadRoundingError(uint8_t* colours, int32_t width, int32_t height, const KRVPixelFormat& format);
