// Strokes for painted and carved shapes: line segments with a distance
// function, so that fills, outlines and soft spray edges are all a matter of
// how far a pixel is from the stroke.
#pragma once

#include <cmath>
#include <vector>

namespace tex {

struct Point {
  float x, y;
};

struct Segment {
  Point a, b;
};

inline float segmentDistance(float px, float py, const Segment& s) {
  const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const float lengthSquared = dx * dx + dy * dy;
  float t = lengthSquared > 0.0f ? ((px - s.a.x) * dx + (py - s.a.y) * dy) / lengthSquared : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return std::hypot(px - (s.a.x + t * dx), py - (s.a.y + t * dy));
}

inline float strokeDistance(float px, float py, const std::vector<Segment>& segments) {
  float best = 1e9f;
  for (const Segment& s : segments) best = std::min(best, segmentDistance(px, py, s));
  return best;
}

// Appends a polyline through the points.
inline void polyline(std::vector<Segment>& out, const std::vector<Point>& points) {
  for (size_t i = 1; i < points.size(); ++i) out.push_back({points[i - 1], points[i]});
  if (points.size() == 1) out.push_back({points[0], points[0]});
}

// Appends an arc around (cx, cy) from angle start to end (radians, y down).
inline void arc(std::vector<Segment>& out, float cx, float cy, float radius, float start, float end, int steps) {
  std::vector<Point> points;
  for (int i = 0; i <= steps; ++i) {
    const float angle = start + (end - start) * static_cast<float>(i) / static_cast<float>(steps);
    points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  polyline(out, points);
}

}  // namespace tex
