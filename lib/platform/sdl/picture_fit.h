// Where a picture goes in a window: scaled to fit with its aspect ratio
// kept, centred, black bars beside or above and below it.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

inline SDL_Rect fittedPicture(int width, int height, int targetWidth, int targetHeight) {
  SDL_Rect rect{0, 0, targetWidth, targetHeight};
  // Compare the ratios in integers: targetWidth / targetHeight against width / height.
  if (static_cast<int64_t>(targetWidth) * height > static_cast<int64_t>(targetHeight) * width) {
    rect.w = static_cast<int>(static_cast<int64_t>(targetHeight) * width / height);
  } else {
    rect.h = static_cast<int>(static_cast<int64_t>(targetWidth) * height / width);
  }
  rect.x = (targetWidth - rect.w) / 2;
  rect.y = (targetHeight - rect.h) / 2;
  return rect;
}

}  // namespace platform::sdl
