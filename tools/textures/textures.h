// The four textures of the game, each 256 x 256, as shaded red, green, blue
// bytes (rows from the top). Every one is made from a fixed seed, so the
// output is the same on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace tex {

constexpr int kSize = 256;

std::vector<uint8_t> regularBricks();
std::vector<uint8_t> graffitiBricks();
std::vector<uint8_t> copyrightBricks();
std::vector<uint8_t> stoneGround();

}  // namespace tex
