// Bricks sprayed with graffiti: a bubble-letter piece with a drop shadow,
// dark outline, warm gradient fill and a white rim highlight, a cyan swoosh
// under it, a small crown tag, drips and overspray. The paint lies on the
// bricks, so the relief lighting shows through it.
#include <cmath>

#include "tools/textures/brick_wall.h"
#include "tools/textures/noise.h"
#include "tools/textures/random.h"
#include "tools/textures/strokes.h"
#include "tools/textures/textures.h"

namespace tex {
namespace {

// A glyph in a unit box (y down), placed at (left, top) with the given size
// and an italic lean.
struct Placement {
  float left, top, width, height, lean;
};

Point place(const Placement& at, float u, float v) {
  return {at.left + u * at.width + (0.5f - v) * at.lean, at.top + v * at.height};
}

void letterZ(std::vector<Segment>& out, const Placement& at) {
  polyline(out, {place(at, 0.05f, 0.06f), place(at, 0.95f, 0.06f), place(at, 0.08f, 0.94f), place(at, 0.97f, 0.94f)});
}

void letterA(std::vector<Segment>& out, const Placement& at) {
  polyline(out, {place(at, 0.0f, 0.95f), place(at, 0.5f, 0.05f), place(at, 1.0f, 0.95f)});
  polyline(out, {place(at, 0.24f, 0.62f), place(at, 0.76f, 0.62f)});
}

void letterP(std::vector<Segment>& out, const Placement& at) {
  polyline(out, {place(at, 0.12f, 0.95f), place(at, 0.12f, 0.06f), place(at, 0.55f, 0.06f)});
  std::vector<Point> bowl;
  for (int i = 0; i <= 10; ++i) {
    const float angle = -1.5708f + 3.1416f * static_cast<float>(i) / 10.0f;
    bowl.push_back(place(at, 0.55f + 0.38f * std::cos(angle), 0.285f + 0.225f * std::sin(angle)));
  }
  polyline(out, bowl);
  polyline(out, {place(at, 0.55f, 0.51f), place(at, 0.12f, 0.51f)});
}

void exclamation(std::vector<Segment>& out, const Placement& at) {
  polyline(out, {place(at, 0.5f, 0.05f), place(at, 0.5f, 0.62f)});
  polyline(out, {place(at, 0.5f, 0.93f)});
}

struct Paint {
  Colour colour;
  float alpha;
};

// Paints colour at alpha over what is there (straight, not premultiplied).
void over(Paint& below, Colour colour, float alpha) {
  if (alpha <= 0.0f) return;
  const float combined = alpha + below.alpha * (1.0f - alpha);
  below.colour = (colour * alpha + below.colour * (below.alpha * (1.0f - alpha))) * (1.0f / combined);
  below.alpha = combined;
}

}  // namespace

std::vector<uint8_t> graffitiBricks() {
  const uint32_t seed = 0x5EED0002u;
  Canvas canvas(kSize, kSize);
  std::vector<float> mortar;
  brickWall(canvas, seed, &mortar);

  std::vector<Segment> piece;
  const float lean = 16.0f;
  letterZ(piece, {20, 66, 46, 92, lean});
  letterA(piece, {80, 66, 54, 92, lean});
  letterP(piece, {148, 66, 46, 92, lean});
  exclamation(piece, {206, 66, 26, 92, lean});
  const float fillHalfWidth = 8.5f, outline = 4.0f;

  std::vector<Segment> swoosh;
  {
    std::vector<Point> points;
    for (int i = 0; i <= 40; ++i) {
      const float t = static_cast<float>(i) / 40.0f;
      points.push_back({24.0f + 190.0f * t, 188.0f + 9.0f * std::sin(t * 5.5f) - 10.0f * t});
    }
    polyline(swoosh, points);
    const Point tip = points.back();
    polyline(swoosh, {{tip.x - 14, tip.y - 10}, tip, {tip.x - 15, tip.y + 9}});
  }

  std::vector<Segment> crown;
  polyline(crown, {{26, 42}, {26, 24}, {36, 35}, {45, 18}, {54, 35}, {64, 24}, {64, 42}, {26, 42}});

  // Drips run down from the bottom of the letters.
  Random random(seed);
  std::vector<Segment> drips;
  for (int i = 0; i < 7; ++i) {
    const float x = random.range(24.0f, 226.0f);
    float top = 0.0f;
    // Start where the lowest stroke at that column is.
    for (float y = 170.0f; y > 100.0f; y -= 1.0f) {
      if (strokeDistance(x, y, piece) < fillHalfWidth - 1.0f) {
        top = y;
        break;
      }
    }
    if (top == 0.0f) continue;
    drips.push_back({{x, top}, {x, top + random.range(12.0f, 34.0f)}});
  }

  const Colour outlineColour = rgb(0x1C1026);
  const Colour topColour = rgb(0xFFE04A), middleColour = rgb(0xFF7A1C), bottomColour = rgb(0xE0227E);
  const Colour swooshColour = rgb(0x2CC4EA), crownColour = rgb(0x6BE35A);

  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float speck = unit(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 31));
      const float texture = fractalNoise(px, py, kSize, 64, 2, 0.6f, seed + 37);
      Paint paint{{0, 0, 0}, 0.0f};

      // Vertical gradient of the fill across the letter height.
      const float v = clamp01((py - 66.0f) / 92.0f);
      const Colour fill = v < 0.5f ? mix(topColour, middleColour, v * 2.0f) : mix(middleColour, bottomColour, v * 2.0f - 1.0f);

      const float swooshDistance = strokeDistance(px, py, swoosh);
      over(paint, outlineColour, 1.0f - smoothstep(6.5f, 8.0f, swooshDistance));
      over(paint, swooshColour, 1.0f - smoothstep(3.5f, 5.0f, swooshDistance));

      const float shadowDistance = strokeDistance(px - 5.0f, py - 6.0f, piece);
      over(paint, rgb(0x000000), 0.5f * (1.0f - smoothstep(fillHalfWidth + outline - 1.0f, fillHalfWidth + outline + 1.5f, shadowDistance)));

      const float distance = strokeDistance(px, py, piece);
      const float dripDistance = strokeDistance(px, py, drips);
      // Overspray: specks of fill colour that thin out away from the strokes.
      const float sprayReach = std::min(distance - fillHalfWidth - outline, dripDistance);
      if (sprayReach > 0.0f && speck < 0.35f * std::exp(-sprayReach / 2.5f)) over(paint, fill, 0.8f);

      over(paint, outlineColour, 1.0f - smoothstep(fillHalfWidth + outline - 0.8f, fillHalfWidth + outline + 0.8f, distance));
      over(paint, outlineColour, 1.0f - smoothstep(3.0f, 4.4f, dripDistance));
      over(paint, bottomColour, 1.0f - smoothstep(1.5f, 2.6f, dripDistance));
      over(paint, fill, 1.0f - smoothstep(fillHalfWidth - 0.8f, fillHalfWidth + 0.6f, distance));
      // Rim light on the upper-left inside edge of the fill.
      const float offsetDistance = strokeDistance(px + 2.5f, py + 2.5f, piece);
      if (distance < fillHalfWidth - 1.0f && offsetDistance > fillHalfWidth - 2.0f) {
        over(paint, rgb(0xFFFFF0), 0.85f * smoothstep(fillHalfWidth - 2.0f, fillHalfWidth, offsetDistance));
      }
      // A couple of shine dots, as the style has them.
      for (const Point shine : {Point{30, 76}, Point{103, 80}, Point{160, 76}}) {
        over(paint, rgb(0xFFFFFF), 1.0f - smoothstep(1.2f, 2.2f, std::hypot(px - shine.x, py - shine.y)));
      }

      const float crownDistance = strokeDistance(px, py, crown);
      over(paint, crownColour, 1.0f - smoothstep(1.6f, 2.6f, crownDistance));

      if (paint.alpha <= 0.0f) continue;
      // Paint covers the bricks better than the rough joints, and wears a little.
      float alpha = paint.alpha * (1.0f - 0.3f * mortar[canvas.index(x, y)]) * (0.86f + 0.14f * texture);
      if (speck > 0.992f) alpha *= 0.4f;
      Colour& albedo = canvas.at(x, y);
      albedo = mix(albedo, paint.colour, clamp01(alpha));
      // Paint fills the finest pits of the surface.
      canvas.heightAt(x, y) = canvas.heightAt(x, y) * (1.0f - 0.15f * alpha);
    }
  }
  return shade(canvas);
}

}  // namespace tex
