// The SDL presenter: renderer, streaming texture, logical size for the kept
// aspect ratio, vsync switched per present.
#include "lib/platform/sdl/display_presenter.h"

#include <cstdio>

#include "lib/platform/sdl/scale_filter.h"

namespace platform::sdl {

DisplayPresenter::~DisplayPresenter() { detach(); }

bool DisplayPresenter::windowStillAlive() const {
  return attachedWindow != nullptr && SDL_GetWindowFromID(windowId) == attachedWindow;
}

bool DisplayPresenter::attach(SDL_Window* window) {
  if (window == nullptr) return false;
  if (window == attachedWindow && windowStillAlive()) return true;
  detach();
  attachedWindow = window;
  windowId = SDL_GetWindowID(window);
  return true;
}

bool DisplayPresenter::makeRenderer() {
  if (renderer != nullptr) return true;
  // Nearest filtering by default: pixels of small modes stay sharp when
  // scaled up. Each present chooses the texture's own filter.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  renderer = SDL_CreateRenderer(attachedWindow, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(attachedWindow, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    std::fprintf(stderr, "No SDL renderer for the window: %s\n", SDL_GetError());
    return false;
  }
  vsyncState = -1;
  return true;
}

bool DisplayPresenter::makeTexture() {
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, modeWidth, modeHeight);
  if (texture == nullptr) {
    std::fprintf(stderr, "No SDL texture for the display: %s\n", SDL_GetError());
    return false;
  }
  // The logical size keeps the aspect ratio; the rest of the window is black.
  SDL_RenderSetLogicalSize(renderer, modeWidth, modeHeight);
  textureStale = false;
  filterState = -1;
  return true;
}

void DisplayPresenter::chooseScaleFilter() {
  // Asked every present, since the desktop may change size under the window.
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return;
  const bool linear = scaleFilterFor(outputWidth, outputHeight, modeWidth, modeHeight) == ScaleFilter::kLinear;
  const SDL_ScaleMode wanted = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  if (static_cast<int>(wanted) == filterState) return;
  if (SDL_SetTextureScaleMode(texture, wanted) == 0) filterState = static_cast<int>(wanted);
}

bool DisplayPresenter::setMode(int width, int height) {
  if (!windowStillAlive() || !makeRenderer()) return false;
  modeWidth = width;
  modeHeight = height;
  return makeTexture();
}

void DisplayPresenter::present(const uint8_t* pixels, int pitch, int width, int height, bool vsync) {
  if (renderer == nullptr || !windowStillAlive()) return;
  if (textureStale && !makeTexture()) return;
  if (texture == nullptr || width != modeWidth || height != modeHeight) return;
  const int wanted = vsync ? 1 : 0;
  if (wanted != vsyncState) {
    SDL_RenderSetVSync(renderer, wanted);
    vsyncState = wanted;
  }
  chooseScaleFilter();
  SDL_UpdateTexture(texture, nullptr, pixels, pitch);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void DisplayPresenter::detach() {
  // A renderer whose window is already gone cannot be destroyed safely:
  // it is left behind rather than touching freed memory.
  if (windowStillAlive()) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  }
  texture = nullptr;
  renderer = nullptr;
  attachedWindow = nullptr;
  windowId = 0;
  vsyncState = -1;
  filterState = -1;
}

}  // namespace platform::sdl
