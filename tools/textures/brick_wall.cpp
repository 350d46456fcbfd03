// Brick wall: 4 bricks of 64 x 32 pixels per course, 8 courses, every other
// course shifted by half a brick, so that the pattern repeats across 256
// pixels in both directions.
#include "tools/textures/brick_wall.h"

#include <cmath>

#include "tools/textures/noise.h"
#include "tools/textures/random.h"
#include "tools/textures/textures.h"

namespace tex {
namespace {

constexpr int kBrickLength = 64;
constexpr int kCourseHeight = 32;
constexpr float kHalfJoint = 2.2f;  // half the mortar width in pixels

// The tone of one brick: a few clay colours, some fired darker.
Colour brickTone(uint32_t brickHash) {
  static const uint32_t clays[] = {0x9A4A32, 0xA55538, 0x8E3F2A, 0xB0603E, 0x7F3A2A, 0x9C5840};
  Colour tone = rgb(clays[brickHash % 6]);
  const float brightness = 0.85f + 0.3f * unit(hash(brickHash, 1));
  tone = tone * brightness;
  if (unit(hash(brickHash, 2)) < 0.12f) tone = mix(tone, rgb(0x4A2A22), 0.45f);  // over-fired
  if (unit(hash(brickHash, 3)) < 0.10f) tone = mix(tone, rgb(0xC08A62), 0.35f);  // pale
  return tone;
}

}  // namespace

void brickWall(Canvas& canvas, uint32_t seed, std::vector<float>* mortar) {
  const int size = canvas.width;
  if (mortar != nullptr) mortar->assign(static_cast<size_t>(canvas.width) * canvas.height, 0.0f);
  for (int y = 0; y < canvas.height; ++y) {
    const int course = y / kCourseHeight;
    const int shift = (course & 1) * (kBrickLength / 2);
    for (int x = 0; x < canvas.width; ++x) {
      const int shiftedX = (x + shift) % size;
      const int brick = shiftedX / kBrickLength;
      const float localX = static_cast<float>(shiftedX % kBrickLength) + 0.5f;
      const float localY = static_cast<float>(y % kCourseHeight) + 0.5f;
      // Distance from the joint centre line into the brick.
      const float edge = std::min(std::min(localX, kBrickLength - localX), std::min(localY, kCourseHeight - localY));
      // Ragged brick outlines: the joint width wanders a little.
      const float ragged = (fractalNoise(static_cast<float>(x), static_cast<float>(y), size, 32, 3, 0.5f, seed + 7) - 0.5f) * 2.4f;
      const float inside = edge - kHalfJoint + ragged;
      const uint32_t brickHash = hash(static_cast<uint32_t>(brick), static_cast<uint32_t>(course), seed);

      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float grain = fractalNoise(fx, fy, size, 64, 3, 0.55f, seed + 11);
      const float blotch = fractalNoise(fx, fy, size, 8, 3, 0.5f, seed + 13);
      const float speck = unit(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 17));
      const float soot = fractalNoise(fx, fy, size, 4, 4, 0.55f, seed + 19);

      Colour colour;
      float height;
      const float brickAmount = smoothstep(-0.6f, 0.6f, inside);
      {
        Colour brickColour = brickTone(brickHash) * (0.82f + 0.36f * grain);
        // Lighter and darker patches inside one brick, and a few specks of grit.
        brickColour = brickColour * (0.9f + 0.2f * blotch);
        if (speck > 0.985f) brickColour = brickColour * 0.55f;
        else if (speck < 0.012f) brickColour = mix(brickColour, rgb(0xD8B898), 0.5f);
        const float bevel = smoothstep(0.0f, 3.5f, inside);
        const float pits = (speck > 0.988f ? -0.5f : 0.0f) + (grain - 0.5f) * 0.8f;
        const float brickHeight = 2.5f + 2.0f * bevel + pits + (blotch - 0.5f) * 0.8f;

        Colour mortarColour = rgb(0x9C968A) * (0.78f + 0.4f * fractalNoise(fx, fy, size, 128, 2, 0.6f, seed + 23));
        const float mortarHeight = 0.6f * grain;

        colour = mix(mortarColour, brickColour, brickAmount);
        height = mortarHeight + (brickHeight - mortarHeight) * brickAmount;
      }
      // Weathering: soot from above, darker towards some areas of the wall.
      colour = colour * (0.78f + 0.32f * soot);
      canvas.at(x, y) = colour;
      canvas.heightAt(x, y) = height;
      if (mortar != nullptr) (*mortar)[canvas.index(x, y)] = 1.0f - brickAmount;
    }
  }
}

std::vector<uint8_t> regularBricks() {
  Canvas canvas(kSize, kSize);
  brickWall(canvas, 0x5EED0001u);
  return shade(canvas);
}

}  // namespace tex
