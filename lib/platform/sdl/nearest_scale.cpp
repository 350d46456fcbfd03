// The nearest scaler: the source column of each target column is worked out
// once per call, and a target row whose source row is the row above's is a
// copy of that row.
#include "lib/platform/sdl/nearest_scale.h"

#include <cstring>

namespace platform::sdl {
namespace {

// 16.16 step from one target pixel to the next in source pixels.
uint32_t stepOf(int from, int to) { return (static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to); }

}  // namespace

void scaleNearestRows(const ScaledPicture& p, int firstRow, int endRow) {
  if (p.toWidth <= 0 || p.toHeight <= 0 || p.fromWidth <= 0 || p.fromHeight <= 0 || firstRow >= endRow) return;
  const uint32_t stepX = stepOf(p.fromWidth, p.toWidth);
  const uint32_t stepY = stepOf(p.fromHeight, p.toHeight);
  const size_t rowBytes = static_cast<size_t>(p.toWidth) * 4;
  int previousSource = -1;
  const uint8_t* previousRow = nullptr;
  for (int y = firstRow; y < endRow; ++y) {
    // The position of row y, half a step in; the top 16 bits are the row.
    const int sourceY = static_cast<int>((stepY / 2 + stepY * static_cast<uint32_t>(y)) >> 16);
    uint8_t* out = p.to + static_cast<size_t>(y) * p.toPitch;
    if (sourceY == previousSource) {
      std::memcpy(out, previousRow, rowBytes);
      continue;
    }
    const auto* in = reinterpret_cast<const uint32_t*>(p.from + static_cast<size_t>(sourceY) * p.fromPitch);
    auto* pixels = reinterpret_cast<uint32_t*>(out);
    uint32_t position = stepX / 2;
    for (int x = 0; x < p.toWidth; ++x, position += stepX) pixels[x] = in[position >> 16];
    previousSource = sourceY;
    previousRow = out;
  }
}

}  // namespace platform::sdl
