// Reduction of a picture to a palette of at most 256 colours for the 8-bit
// files: median cut, then each pixel to its nearest palette colour.
#pragma once

#include <cstdint>
#include <vector>

namespace tex {

struct IndexedImage {
  std::vector<uint8_t> indices;   // one per pixel
  std::vector<uint32_t> palette;  // 0x00RRGGBB
};

// rgb: 3 bytes per pixel, red first.
IndexedImage quantise(const std::vector<uint8_t>& rgb, int maxColours);

}  // namespace tex
