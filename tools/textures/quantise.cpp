// Median cut: the box of colours with the widest channel range is split at
// its median along that channel until there are enough boxes; each box's mean
// is a palette colour.
#include "tools/textures/quantise.h"

#include <algorithm>
#include <array>

namespace tex {
namespace {

using Pixel = std::array<uint8_t, 3>;

struct Box {
  std::vector<Pixel> pixels;
  int widestChannel() const {
    int best = 0, bestRange = -1;
    for (int c = 0; c < 3; ++c) {
      uint8_t low = 255, high = 0;
      for (const Pixel& p : pixels) {
        low = std::min(low, p[c]);
        high = std::max(high, p[c]);
      }
      if (high - low > bestRange) {
        bestRange = high - low;
        best = c;
      }
    }
    return bestRange > 0 ? best : -1;
  }
};

uint32_t mean(const Box& box) {
  uint64_t sum[3] = {0, 0, 0};
  for (const Pixel& p : box.pixels) {
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
  }
  const uint64_t n = box.pixels.size();
  uint32_t colour = 0;
  for (int c = 0; c < 3; ++c) colour = colour << 8 | static_cast<uint32_t>((sum[c] + n / 2) / n);
  return colour;
}

}  // namespace

IndexedImage quantise(const std::vector<uint8_t>& rgb, int maxColours) {
  std::vector<Box> boxes(1);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) boxes[0].pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});

  while (static_cast<int>(boxes.size()) < maxColours) {
    // Split the box with the most pixels among those that still have a spread.
    int chosen = -1;
    size_t most = 1;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].pixels.size() > most && boxes[i].widestChannel() >= 0) {
        most = boxes[i].pixels.size();
        chosen = static_cast<int>(i);
      }
    }
    if (chosen < 0) break;
    Box& box = boxes[chosen];
    const int channel = box.widestChannel();
    const auto middle = box.pixels.begin() + static_cast<std::ptrdiff_t>(box.pixels.size() / 2);
    std::nth_element(box.pixels.begin(), middle, box.pixels.end(),
                     [channel](const Pixel& a, const Pixel& b) { return a[channel] < b[channel]; });
    Box upper;
    upper.pixels.assign(middle, box.pixels.end());
    box.pixels.erase(middle, box.pixels.end());
    boxes.push_back(std::move(upper));
  }

  IndexedImage image;
  for (const Box& box : boxes) image.palette.push_back(mean(box));
  image.indices.resize(rgb.size() / 3);
  for (size_t i = 0; i < image.indices.size(); ++i) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t e = 0; e < image.palette.size(); ++e) {
      const uint32_t colour = image.palette[e];
      const int dr = rgb[3 * i] - static_cast<int>(colour >> 16);
      const int dg = rgb[3 * i + 1] - static_cast<int>((colour >> 8) & 255);
      const int db = rgb[3 * i + 2] - static_cast<int>(colour & 255);
      // Green counts most for the eye, blue least.
      const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(e);
      }
    }
    image.indices[i] = static_cast<uint8_t>(best);
  }
  return image;
}

}  // namespace tex
