// The frame's SDL view and its scaled copy: the view follows the frame's
// memory, and the copy is drawn into every kind of window surface, filtered
// where the picture is reduced and sharp where it is enlarged.
#include "lib/platform/sdl/frame_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using platform::sdl::frameViewOf;
using platform::sdl::scaleFrameInto;

// A frame of one-pixel columns, alternately black and white.
std::vector<uint32_t> stripedFrame(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = (x & 1) != 0 ? 0xFFFFFFu : 0u;
  }
  return pixels;
}

// The red channel of the target at (x, y), whatever its format (this
// machine is little-endian, as SDL's packed pixels are here).
int redAt(SDL_Surface* target, int x, int y) {
  const int bytes = target->format->BytesPerPixel;
  const auto* row = static_cast<const uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch;
  uint32_t value = 0;
  std::memcpy(&value, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(bytes));
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(value, target->format, &r, &g, &b);
  return r;
}

struct ScaleCase {
  const char* what;
  uint32_t targetFormat;
  int pictureWidth;
  int pictureHeight;
  bool filtered;  // greys between black and white appear
};

TEST(FrameView, TheScaledCopyIsDrawnFilteredWhereReducedSharpElsewhere) {
  constexpr int kWidth = 64, kHeight = 48, kTargetWidth = 160, kTargetHeight = 120, kLeft = 8, kTop = 6;
  const ScaleCase cases[] = {
      {"reduced, same format", SDL_PIXELFORMAT_XRGB8888, 48, 36, true},
      {"reduced, window with alpha", SDL_PIXELFORMAT_ARGB8888, 48, 36, false},
      {"reduced, 16-bit window", SDL_PIXELFORMAT_RGB565, 48, 36, false},
      {"enlarged, same format", SDL_PIXELFORMAT_XRGB8888, 128, 96, false},
      {"enlarged, window with alpha", SDL_PIXELFORMAT_ARGB8888, 128, 96, false},
  };
  std::vector<uint32_t> pixels = stripedFrame(kWidth, kHeight);
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* view = nullptr;
    SDL_Surface* frame =
        frameViewOf(view, reinterpret_cast<const uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4);
    ASSERT_NE(frame, nullptr);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kTargetWidth, kTargetHeight,
                                                         SDL_BITSPERPIXEL(c.targetFormat), c.targetFormat);
    ASSERT_NE(target, nullptr);
    SDL_FillRect(target, nullptr, 0);
    scaleFrameInto(frame, target, SDL_Rect{kLeft, kTop, c.pictureWidth, c.pictureHeight});

    int lit = 0;
    bool grey = false;
    for (int y = kTop; y < kTop + c.pictureHeight; ++y) {
      for (int x = kLeft; x < kLeft + c.pictureWidth; ++x) {
        const int red = redAt(target, x, y);
        if (red > 8) ++lit;
        if (red > 8 && red < 240) grey = true;
      }
    }
    // Half the frame is white: about half the picture is lit, filtered or not.
    EXPECT_GT(lit, c.pictureWidth * c.pictureHeight / 3) << "the picture was not drawn";
    EXPECT_EQ(grey, c.filtered);
    // Nothing outside the picture.
    EXPECT_EQ(redAt(target, kLeft - 1, kTop), 0);
    EXPECT_EQ(redAt(target, kLeft + c.pictureWidth, kTop + c.pictureHeight - 1), 0);
    EXPECT_EQ(redAt(target, kLeft, kTop + c.pictureHeight), 0);
    SDL_FreeSurface(target);
    SDL_FreeSurface(view);
  }
}

TEST(FrameView, TheViewFollowsTheFrameAndIsMadeAgainOnlyForANewShape) {
  std::vector<uint32_t> first(64 * 48), second(64 * 48), wide(80 * 48);
  SDL_Surface* view = nullptr;
  SDL_Surface* made = frameViewOf(view, reinterpret_cast<const uint8_t*>(first.data()), 64, 48, 256);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, view);
  EXPECT_EQ(view->pixels, first.data());

  // The same shape: the same view, over the other frame's memory.
  EXPECT_EQ(frameViewOf(view, reinterpret_cast<const uint8_t*>(second.data()), 64, 48, 256), made);
  EXPECT_EQ(view->pixels, second.data());

  // A wider pitch: a new view of the new shape.
  SDL_Surface* remade = frameViewOf(view, reinterpret_cast<const uint8_t*>(wide.data()), 64, 48, 320);
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(view->pitch, 320);
  EXPECT_EQ(view->pixels, wide.data());
  SDL_FreeSurface(view);
}

}  // namespace
