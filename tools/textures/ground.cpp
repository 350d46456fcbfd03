// The ground: a floor of rounded field stones set in gravel and dirt. Stone
// outlines come from cellular noise on a torus, bent by wrapping noise, so the
// floor tiles without a seam.
#include <cmath>

#include "tools/textures/canvas.h"
#include "tools/textures/noise.h"
#include "tools/textures/random.h"
#include "tools/textures/textures.h"

namespace tex {

std::vector<uint8_t> stoneGround() {
  const uint32_t seed = 0x5EED0004u;
  Canvas canvas(kSize, kSize);
  static const uint32_t stoneColours[] = {0x8A8478, 0x7C7A74, 0x96897A, 0x6E6C68, 0x9A9488, 0x84786A, 0x787064};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // Bend the cell grid so the stones are not polygons.
      const float warpX = (fractalNoise(fx, fy, kSize, 8, 3, 0.5f, seed + 1) - 0.5f) * 18.0f;
      const float warpY = (fractalNoise(fx, fy, kSize, 8, 3, 0.5f, seed + 2) - 0.5f) * 18.0f;
      float sx = fx + warpX, sy = fy + warpY;
      sx = std::fmod(sx + kSize, static_cast<float>(kSize));
      sy = std::fmod(sy + kSize, static_cast<float>(kSize));
      const CellDistances cells = cellular(sx, sy, kSize, 8, 0.8f, seed + 3);
      const float gap = cells.second - cells.nearest;  // 0 on the border between two stones
      const uint32_t stone = hash(static_cast<uint32_t>(cells.cellX), static_cast<uint32_t>(cells.cellY), seed + 4);

      const float grain = fractalNoise(fx, fy, kSize, 64, 3, 0.6f, seed + 5);
      const float mottling = fractalNoise(fx, fy, kSize, 16, 3, 0.5f, seed + 6);
      const float speck = unit(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 7));

      Colour stoneColour = rgb(stoneColours[stone % 7]) * (0.82f + 0.3f * unit(hash(stone, 1)));
      stoneColour = stoneColour * (0.85f + 0.25f * mottling) * (0.9f + 0.2f * grain);
      if (speck > 0.975f) stoneColour = stoneColour * 0.7f;        // dark mineral flecks
      else if (speck < 0.02f) stoneColour = stoneColour * 1.18f;   // light ones
      const float dome = std::sqrt(smoothstep(0.0f, 11.0f, gap));
      const float stoneHeight = 1.5f + 4.0f * dome + (grain - 0.5f) * 0.7f;

      // Between the stones: gravel, small pebbles of varied tone in dark dirt.
      const CellDistances pebbles = cellular(fx, fy, kSize, 64, 0.9f, seed + 8);
      const uint32_t pebble = hash(static_cast<uint32_t>(pebbles.cellX), static_cast<uint32_t>(pebbles.cellY), seed + 9);
      const float pebbleAmount = smoothstep(0.2f, 1.2f, pebbles.second - pebbles.nearest);
      const Colour dirt = rgb(0x4A4238) * (0.8f + 0.4f * grain);
      const Colour pebbleColour = rgb(stoneColours[pebble % 7]) * (0.6f + 0.45f * unit(hash(pebble, 2)));
      const Colour gravel = mix(dirt, pebbleColour, pebbleAmount * 0.85f);
      const float gravelHeight = 0.8f * pebbleAmount + 0.4f * grain;

      const float stoneAmount = smoothstep(2.0f, 3.8f, gap);
      canvas.at(x, y) = mix(gravel, stoneColour, stoneAmount);
      canvas.heightAt(x, y) = gravelHeight + (stoneHeight - gravelHeight) * stoneAmount;
    }
  }
  return shade(canvas, 0.42f);
}

}  // namespace tex
