// A running-bond brick wall on a canvas: bricks with per-brick tone and
// grain, rounded edges, and recessed mortar joints.
#pragma once

#include <cstdint>

#include "tools/textures/canvas.h"

namespace tex {

// Fills the colour and relief of the whole canvas. mortar (optional, one
// float per pixel) receives 1 in the joints and 0 on the bricks.
void brickWall(Canvas& canvas, uint32_t seed, std::vector<float>* mortar = nullptr);

}  // namespace tex
