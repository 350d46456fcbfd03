// Noise that wraps around: value noise and its octave sums on a lattice whose
// period divides the image size, and cellular (Worley) distances on a
// toroidal grid of feature points.
#pragma once

#include <cstdint>

namespace tex {

// Value noise in [0, 1] at (x, y) lattice units; the lattice repeats every
// period cells in both directions.
float valueNoise(float x, float y, int period, uint32_t seed);

// Octave sum in [0, 1] over an image of size pixels: the first octave has
// cells cells across the image, each further one twice as many at gain times
// the amplitude.
float fractalNoise(float px, float py, int size, int cells, int octaves, float gain, uint32_t seed);

// Distances from (px, py) to the nearest and second-nearest feature points of
// a cells x cells grid over a size x size torus, and the cell of the nearest.
struct CellDistances {
  float nearest;
  float second;
  int cellX;
  int cellY;
};
CellDistances cellular(float px, float py, int size, int cells, float jitter, uint32_t seed);

}  // namespace tex
