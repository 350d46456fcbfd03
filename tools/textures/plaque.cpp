// Bricks with a stone plaque set into them: a bevelled slab of pale stone
// with a carved frame line and a large copyright sign (a ring around a C),
// both cut as V grooves so the light catches one flank and not the other.
#include <cmath>

#include "tools/textures/brick_wall.h"
#include "tools/textures/noise.h"
#include "tools/textures/random.h"
#include "tools/textures/textures.h"

namespace tex {
namespace {

constexpr float kLeft = 40, kTop = 44, kRight = 216, kBottom = 212;  // the slab
constexpr float kBevel = 6.0f;
constexpr float kCentreX = 128.0f, kCentreY = 128.0f;

// Depth of a V groove of the given half width at distance d from its centre line.
float groove(float d, float halfWidth, float depth) {
  return d >= halfWidth ? 0.0f : depth * (1.0f - d / halfWidth);
}

// Distance to the rectangle outline inset by inset pixels.
float frameDistance(float x, float y, float inset) {
  const float l = kLeft + inset, t = kTop + inset, r = kRight - inset, b = kBottom - inset;
  const float dx = std::max(std::max(l - x, x - r), 0.0f);
  const float dy = std::max(std::max(t - y, y - b), 0.0f);
  if (dx > 0.0f || dy > 0.0f) return std::hypot(dx, dy);
  return std::min(std::min(x - l, r - x), std::min(y - t, b - y));
}

// Distance to the centre line of the letter C: an arc of radius 30 open to the right.
float letterCDistance(float x, float y) {
  const float dx = x - kCentreX, dy = y - kCentreY;
  const float angle = std::atan2(dy, dx);
  const float opening = 0.85f;  // half the gap, in radians, around angle 0
  if (std::fabs(angle) > opening) return std::fabs(std::hypot(dx, dy) - 30.0f);
  // Past the ends: distance to the nearer end point.
  const float endY = 30.0f * std::sin(opening), endX = 30.0f * std::cos(opening);
  return std::min(std::hypot(dx - endX, dy - endY), std::hypot(dx - endX, dy + endY));
}

}  // namespace

std::vector<uint8_t> copyrightBricks() {
  const uint32_t seed = 0x5EED0003u;
  Canvas canvas(kSize, kSize);
  brickWall(canvas, seed);

  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float inside = std::min(std::min(px - kLeft, kRight - px), std::min(py - kTop, kBottom - py));
      if (inside < 0.0f) {
        // The slab throws a soft shadow down and to the right onto the bricks.
        const float sx = px - 5.0f, sy = py - 6.0f;
        const float shadowInside = std::min(std::min(sx - kLeft, kRight - sx), std::min(sy - kTop, kBottom - sy));
        const float shadow = smoothstep(-4.0f, 2.0f, shadowInside);
        canvas.at(x, y) = canvas.at(x, y) * (1.0f - 0.45f * shadow);
        continue;
      }

      const float grain = fractalNoise(px, py, kSize, 64, 3, 0.6f, seed + 41);
      const float veins = fractalNoise(px, py, kSize, 8, 4, 0.55f, seed + 43);
      const float speck = unit(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 47));
      Colour stone = rgb(0xCFC6B2) * (0.86f + 0.16f * grain) * (0.9f + 0.14f * veins);
      if (speck > 0.985f) stone = stone * 0.72f;
      const float weathering = fractalNoise(px, py, kSize, 4, 3, 0.5f, seed + 53);
      stone = mix(stone, rgb(0x7E7668), 0.3f * smoothstep(0.55f, 0.8f, weathering));

      // Raised slab with a bevelled edge and a finely pitted face.
      float height = 7.0f + 5.0f * smoothstep(0.0f, kBevel, inside) + (grain - 0.5f) * 0.6f;
      if (speck < 0.01f) height -= 0.5f;

      float cut = 0.0f;
      cut = std::max(cut, groove(frameDistance(px, py, 14.0f), 2.6f, 2.6f));
      const float radius = std::hypot(px - kCentreX, py - kCentreY);
      cut = std::max(cut, groove(std::fabs(radius - 58.0f), 7.0f, 5.0f));  // the ring
      cut = std::max(cut, groove(letterCDistance(px, py), 6.5f, 4.6f));  // the C
      height -= cut;
      // Dust in the grooves.
      stone = stone * (1.0f - 0.09f * cut);

      canvas.at(x, y) = stone;
      canvas.heightAt(x, y) = height;
    }
  }
  return shade(canvas);
}

}  // namespace tex
