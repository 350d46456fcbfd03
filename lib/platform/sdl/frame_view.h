// The frame as an SDL surface over the frame's own memory, and its copy
// scaled into a picture rectangle: what both the window-surface path and the
// shared-memory path do with a frame that is not shown 1:1.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "lib/platform/sdl/scale_filter.h"

namespace platform::sdl {

// Keeps `view` a surface over the frame's pixels and returns it. A view
// wraps memory it does not own, so it is made again only when the frame's
// size or pitch changes and otherwise just pointed at the pixels. Null when
// SDL cannot make it.
inline SDL_Surface* frameViewOf(SDL_Surface*& view, const uint8_t* pixels, int width, int height, int pitch) {
  if (view == nullptr || view->w != width || view->h != height || view->pitch != pitch) {
    if (view != nullptr) SDL_FreeSurface(view);
    view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32, pitch,
                                              SDL_PIXELFORMAT_XRGB8888);
    if (view == nullptr) return nullptr;
  }
  view->pixels = const_cast<uint8_t*>(pixels);
  return view;
}

// Copies the whole frame scaled into `picture` of target: linear where the
// picture is reduced (scale_filter.h), nearest otherwise. The linear stretch
// takes only two surfaces of one 32-bit format; for any other target, or if
// it fails, the nearest scaled blit, which converts, still draws the frame.
inline void scaleFrameInto(SDL_Surface* frame, SDL_Surface* target, const SDL_Rect& picture) {
  SDL_Rect rect = picture;
  const bool linear = scaleFilterFor(rect.w, rect.h, frame->w, frame->h) == ScaleFilter::kLinear;
  if (linear && target->format->format == frame->format->format &&
      SDL_SoftStretchLinear(frame, nullptr, target, &rect) == 0) {
    return;
  }
  rect = picture;  // the blits may have clipped it
  SDL_BlitScaled(frame, nullptr, target, &rect);
}

}  // namespace platform::sdl
