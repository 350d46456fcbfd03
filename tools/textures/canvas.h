// The working image of the generator: colour and a height field of the same
// size, both wrapping at the edges so that textures tile.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tex {

struct Colour {
  float r = 0, g = 0, b = 0;
};

inline Colour operator*(Colour c, float s) { return {c.r * s, c.g * s, c.b * s}; }
inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour mix(Colour a, Colour b, float t) { return a * (1.0f - t) + b * t; }
inline Colour rgb(uint32_t hex) {
  return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f};
}

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float smoothstep(float edge0, float edge1, float x) {
  const float t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

struct Canvas {
  Canvas(int w, int h) : width(w), height(h), colour(static_cast<size_t>(w) * h), relief(static_cast<size_t>(w) * h) {}

  Colour& at(int x, int y) { return colour[index(x, y)]; }
  float& heightAt(int x, int y) { return relief[index(x, y)]; }
  const Colour& at(int x, int y) const { return colour[index(x, y)]; }
  float heightAt(int x, int y) const { return relief[index(x, y)]; }
  size_t index(int x, int y) const {
    const int wx = ((x % width) + width) % width;
    const int wy = ((y % height) + height) % height;
    return static_cast<size_t>(wy) * width + wx;
  }

  int width;
  int height;
  std::vector<Colour> colour;  // albedo, 0 to 1 per channel
  std::vector<float> relief;   // height in pixels
};

// Lights the colour by the relief (light from the upper left) and gives
// width x height x 3 bytes, red first, rows from the top.
std::vector<uint8_t> shade(const Canvas& canvas, float ambient = 0.38f);

}  // namespace tex
