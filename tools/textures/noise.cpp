// Wrapping noise functions.
#include "tools/textures/noise.h"

#include <cmath>

#include "tools/textures/random.h"

namespace tex {
namespace {

// The remainder takes the sign of value, hence the second step: wrap(-1, 8) gives -1, then 7.
// period must be positive.
int wrap(int value, int period) { return ((value % period) + period) % period; }
// Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
// Wrapping before hashing gives column period the same value as column 0, which makes the noise
// tile.
float lattice(int x, int y, int period, uint32_t seed) {
  return unit(hash(static_cast<uint32_t>(wrap(x, period)), static_cast<uint32_t>(wrap(y, period)), seed));
}

}  // namespace

float valueNoise(float x, float y, int period, uint32_t seed) {
  // floor, not a plain cast, keeps the fraction in range below zero: -0.25 gives cell -1 and
  // fraction 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = fade(x - fx), ty = fade(y - fy);
  const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  const float top = a + (b - a) * tx;
  const float bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float fractalNoise(float px, float py, int size, int cells, int octaves, float gain, uint32_t seed) {
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
  for (int octave = 0; octave < octaves; ++octave) {
    // Recomputed because cells doubles per octave. Moving px by size moves exactly cells lattice
    // units, one whole period.
    const float scale = static_cast<float>(cells) / static_cast<float>(size);
    sum += amplitude * valueNoise(px * scale, py * scale, cells, seed + 101u * static_cast<uint32_t>(octave));
    total += amplitude;
    amplitude *= gain;
    cells *= 2;
  }
  // Dividing by the summed amplitudes keeps the range: three octaves at gain 0.5 total 1.75.
  // octaves must be at least 1.
  return sum / total;
}

CellDistances cellular(float px, float py, int size, int cells, float jitter, uint32_t seed) {
  const float cellSize = static_cast<float>(size) / static_cast<float>(cells);
  const int cx = static_cast<int>(std::floor(px / cellSize));
  const int cy = static_cast<int>(std::floor(py / cellSize));
  CellDistances result{1e9f, 1e9f, 0, 0};
  // With jitter up to 1 the second-nearest point can be about 1.8 cells away, so one ring of
  // neighbours could miss it; two rings suffice.
  for (int oy = -2; oy <= 2; ++oy) {
    for (int ox = -2; ox <= 2; ++ox) {
      const int gx = cx + ox, gy = cy + oy;
      const int wx = wrap(gx, cells), wy = wrap(gy, cells);
      const uint32_t h = hash(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), seed);
      // The hash uses the wrapped cell but the position the unwrapped one, so a point across the
      // seam lies beside the pixel, not a whole image away.
      const float fx = (static_cast<float>(gx) + 0.5f + jitter * (unit(h) - 0.5f)) * cellSize;
      const float fy = (static_cast<float>(gy) + 0.5f + jitter * (unit(hash(h, 7u)) - 0.5f)) * cellSize;
      const float d = std::hypot(px - fx, py - fy);
      // The old nearest moves down to second: distances 5, 3, 4 end as 3 and 4.
      if (d < result.nearest) {
        result.second = result.nearest;
        result.nearest = d;
        result.cellX = wx;
        result.cellY = wy;
      } else if (d < result.second) {
        result.second = d;
      }
    }
  }
  return result;
}

}  // namespace tex
