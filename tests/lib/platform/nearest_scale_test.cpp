// The nearest scaler against SDL's own nearest stretch, which the presenters
// used before it (through scaleFrameInto, which takes it wherever the
// picture is enlarged): over a table of sizes (the 4:3 modes on common
// screens, odd and tiny sizes, and reductions for the rule itself), the
// rows come out byte for byte the same, and so do they when cut into slices
// in any order, the pixels beside the target rectangle untouched.
#include "lib/platform/sdl/nearest_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/platform/sdl/frame_view.h"

namespace {

using platform::sdl::ScaledPicture;
using platform::sdl::scaleNearestRows;

struct Size {
  int fromWidth, fromHeight, toWidth, toHeight;
};

// Every pixel of the source its own value, so that any pixel taken from the
// wrong place shows.
std::vector<uint32_t> numbered(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  return pixels;
}

TEST(NearestScale, MatchesSdlsNearestStretchByteForByte) {
  const Size sizes[] = {
      {640, 480, 1280, 960},   {640, 480, 1365, 1024},  {320, 240, 1440, 1080},  {800, 600, 1440, 1080},
      {1024, 768, 1440, 1080}, {1152, 864, 1440, 1080}, {1280, 960, 1365, 1024}, {640, 480, 2880, 2160},
      {1024, 768, 2880, 2160}, {1280, 960, 2880, 2160}, {640, 480, 641, 481},    {7, 5, 100, 77},
      {3, 3, 1000, 999},       {1, 1, 17, 9},           {100, 100, 101, 4000},   {4000, 3, 4001, 5},
      {1280, 960, 640, 480},   {640, 480, 639, 479},    {1920, 1080, 5, 3},      {17, 13, 1, 1},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.fromWidth) + "x" + std::to_string(size.fromHeight) + " to " +
                 std::to_string(size.toWidth) + "x" + std::to_string(size.toHeight));
    std::vector<uint32_t> source = numbered(size.fromWidth, size.fromHeight);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), size.fromWidth, size.fromHeight, 32,
                                                           size.fromWidth * 4, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(from, nullptr);
    // The picture sits inside a larger target, as in a window with bars.
    const int width = size.toWidth + 9;
    const int height = size.toHeight + 4;
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(theirs, nullptr);
    SDL_FillRect(theirs, nullptr, 0x123456);
    SDL_Rect rect{5, 3, size.toWidth, size.toHeight};
    ASSERT_EQ(SDL_BlitScaled(from, nullptr, theirs, &rect), 0);
    const bool enlarged = size.toWidth >= size.fromWidth && size.toHeight >= size.fromHeight;
    SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(shown, nullptr);
    SDL_FillRect(shown, nullptr, 0x123456);
    if (enlarged) platform::sdl::scaleFrameInto(from, shown, SDL_Rect{5, 3, size.toWidth, size.toHeight});

    std::vector<uint32_t> ours(static_cast<size_t>(width) * height, 0x123456);
    const ScaledPicture picture{reinterpret_cast<const uint8_t*>(source.data()),
                                size.fromWidth * 4,
                                size.fromWidth,
                                size.fromHeight,
                                reinterpret_cast<uint8_t*>(ours.data() + static_cast<size_t>(3) * width + 5),
                                width * 4,
                                size.toWidth,
                                size.toHeight};
    // Slices of 7 rows, last first.
    for (int first = (size.toHeight - 1) / 7 * 7; first >= 0; first -= 7) {
      scaleNearestRows(picture, first, std::min(first + 7, size.toHeight));
    }
    for (int y = 0; y < height; ++y) {
      const uint32_t* mine = ours.data() + static_cast<size_t>(y) * width;
      const auto* row = static_cast<const uint8_t*>(theirs->pixels) + static_cast<size_t>(y) * theirs->pitch;
      ASSERT_EQ(std::memcmp(row, mine, static_cast<size_t>(width) * 4), 0) << "row " << y;
      if (!enlarged) continue;
      const auto* today = static_cast<const uint8_t*>(shown->pixels) + static_cast<size_t>(y) * shown->pitch;
      ASSERT_EQ(std::memcmp(today, mine, static_cast<size_t>(width) * 4), 0) << "shown, row " << y;
    }
    SDL_FreeSurface(shown);
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(from);
  }
}

}  // namespace
