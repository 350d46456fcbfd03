// Lighting of the relief: normals from wrapped central differences, one
// directional light from the upper left, so that raised edges catch light on
// their top-left side and carvings shadow on theirs.
#include <cmath>

#include "tools/textures/canvas.h"

namespace tex {

std::vector<uint8_t> shade(const Canvas& canvas, float ambient) {
  // Light direction (towards the light), normalised.
  float lx = -0.55f, ly = -0.62f, lz = 0.56f;
  const float length = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= length;
  ly /= length;
  lz /= length;

  std::vector<uint8_t> out(static_cast<size_t>(canvas.width) * canvas.height * 3);
  const Canvas& c = canvas;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const float dx = (c.heightAt(x + 1, y) - c.heightAt(x - 1, y)) * 0.5f;
      const float dy = (c.heightAt(x, y + 1) - c.heightAt(x, y - 1)) * 0.5f;
      float nx = -dx, ny = -dy, nz = 1.0f;
      const float n = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= n;
      ny /= n;
      nz /= n;
      const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz) / lz;  // 1 on a flat surface
      const float light = ambient + (1.0f - ambient) * diffuse;
      const Colour albedo = c.at(x, y);
      uint8_t* p = &out[3 * (static_cast<size_t>(y) * canvas.width + x)];
      p[0] = static_cast<uint8_t>(std::lround(clamp01(albedo.r * light) * 255.0f));
      p[1] = static_cast<uint8_t>(std::lround(clamp01(albedo.g * light) * 255.0f));
      p[2] = static_cast<uint8_t>(std::lround(clamp01(albedo.b * light) * 255.0f));
    }
  }
  return out;
}

}  // namespace tex
