// The SDL presenter: a renderer with a streaming texture and a logical size
// for the kept aspect ratio, vsync switched per present; or, where OpenGL is
// only a software rasteriser, shared-memory images of our own or the
// window's surface, written directly; each way falling back to the next.
#include "lib/platform/sdl/display_presenter.h"

#include <cstdio>
#include <cstring>

#include "lib/platform/i_slices.h"
#include "lib/platform/sdl/frame_view.h"
#include "lib/platform/sdl/nearest_scale.h"
#include "lib/platform/window_core.h"
#include "lib/platform/sdl/picture_fit.h"
#include "lib/platform/sdl/scale_filter.h"
#include "lib/platform/sdl/sdl_shared.h"
#include "lib/platform/sdl/x11_watch.h"

namespace platform::sdl {
namespace {

using GlGetString = const unsigned char* (*)(unsigned int name);
constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER

// Rows of a frame copied or enlarged into the window, in slices of at least
// this many target rows.
constexpr int kSliceRows = 16;

// Whether the renderer draws through OpenGL on a software rasteriser.
bool rendersThroughSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer made its context current; ask that context who draws.
  auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr && isSoftwareGlRenderer(reinterpret_cast<const char*>(name));
}


}  // namespace

bool isSoftwareGlRenderer(const char* glRenderer) {
  if (glRenderer == nullptr) return false;
  static const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"};
  for (const char* name : kSoftware) {
    if (std::strstr(glRenderer, name) != nullptr) return true;
  }
  return false;
}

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
  if (renderer == nullptr) renderer = SDL_CreateRenderer(attachedWindow, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(attachedWindow, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    std::fprintf(stderr, "No SDL renderer for the window: %s\n", SDL_GetError());
    return false;
  }
  sdl::rendererMade(attachedWindow);
  vsyncState = -1;
  return true;
}

bool DisplayPresenter::startWays() {
  // Nearest filtering by default: pixels of small modes stay sharp when
  // scaled up. Each present chooses the texture's own filter.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  renderer = SDL_CreateRenderer(attachedWindow, -1, 0);
  sdl::rendererMade(attachedWindow);
  if (renderer != nullptr && rendersThroughSoftwareGl(renderer)) {
    // A software rasteriser would convert, scale and copy every frame more
    // often than needed: frames go straight into the window instead, through
    // images of our own on X11, else through the window's surface, which must
    // then be a plain image, not SDL's texture emulation of one.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return ways.start(*this, PresentWayChain::kSoftwareGl) != PresentWay::kNone;
  }
  return ways.start(*this, PresentWayChain::kAccelerated) != PresentWay::kNone;
}

bool DisplayPresenter::openWay(PresentWay way) {
  switch (way) {
    case PresentWay::kTexture:
      return makeRenderer() && makeTexture();
    case PresentWay::kSharedImages:
      return x11Output.open(attachedWindow);
    case PresentWay::kWindowSurface:
      barsDrawn = false;
      return SDL_GetWindowSurface(attachedWindow) != nullptr;
    case PresentWay::kNone:
      break;
  }
  return false;
}

void DisplayPresenter::closeWay(PresentWay way) {
  switch (way) {
    case PresentWay::kTexture:
      if (windowStillAlive()) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
      }
      texture = nullptr;
      renderer = nullptr;
      break;
    case PresentWay::kSharedImages:
      x11Output.close();
      break;
    case PresentWay::kWindowSurface:
    case PresentWay::kNone:
      break;
  }
  barsDrawn = false;
  barsDrawnOn = nullptr;
}

void DisplayPresenter::announceFallback(PresentWay failed, PresentWay next) {
  if (next == PresentWay::kNone) {
    std::fprintf(stderr, "Error: the window can show no pictures: %s\n", SDL_GetError());
  } else if (failed == PresentWay::kSharedImages) {
    std::fprintf(stderr,
                 "Note: the X server cannot reach this program's shared memory; "
                 "pictures go through the X connection instead\n");
  } else {
    std::fprintf(stderr, "Note: drawing into the window failed (%s); pictures go another way\n", SDL_GetError());
  }
  std::fflush(stderr);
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

int DisplayPresenter::colourDepthTooLow() const {
  const Uint32 format = SDL_GetWindowPixelFormat(attachedWindow);
  if (format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format)) {
    return SDL_BITSPERPIXEL(format) >= 15 ? 0 : static_cast<int>(SDL_BITSPERPIXEL(format));
  }
  // SDL names no format for a palette visual of X11; the server says how
  // deep it is (-1 when nobody can).
  const int depth = x11WindowDepth(attachedWindow);
  return depth > 0 ? depth : -1;
}

bool DisplayPresenter::setMode(int width, int height) {
  if (!windowStillAlive()) return false;
  if (const int depth = colourDepthTooLow(); depth != 0) {
    // No renderer takes a palette display, and a picture of 256 colours
    // would not be the walk's: the line says why, instead of SDL's words.
    char reason[96];
    if (depth > 0) {
      std::snprintf(reason, sizeof reason, "the display's colour depth is %d bits; 15 or more are needed", depth);
    } else {
      std::snprintf(reason, sizeof reason, "the display's colour depth is unknown; 15 bits or more are needed");
    }
    noteDisplayUnusable(reason);
    return false;
  }
  modeWidth = width;
  modeHeight = height;
  if (ways.way() == PresentWay::kNone) return startWays();
  if (ways.way() == PresentWay::kTexture) return makeTexture();
  barsDrawn = false;
  return true;
}

int DisplayPresenter::makeShownFrames(int width, int height, ShownFrame* frames, int most) {
  if (!windowStillAlive() || ways.way() != PresentWay::kSharedImages) return 0;
  return x11Output.makeFrames(width, height, frames, most);
}

bool DisplayPresenter::presentToWindowSurface(const FrameRef& frame) {
  const uint8_t* pixels = frame.pixels;
  const int pitch = frame.pitch;
  const int width = frame.width;
  const int height = frame.height;
  SDL_Surface* target = SDL_GetWindowSurface(attachedWindow);
  if (target == nullptr) return false;
  if (target->w <= 0 || target->h <= 0) return true;
  SDL_Surface* view = frameViewOf(frameView, pixels, width, height, pitch);
  if (view == nullptr) return true;

  // The bars are drawn, and the whole window sent, only when the layout
  // changed; after that only the picture's rectangle goes to the display.
  const SDL_Rect wanted = fittedPicture(width, height, target->w, target->h);
  const bool newLayout = !barsDrawn || target != barsDrawnOn || std::memcmp(&wanted, &picture, sizeof wanted) != 0;
  if (newLayout) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    picture = wanted;
    barsDrawnOn = target;
  }
  SDL_Rect destination = picture;
  const bool sameFormat = target->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                          target->format->format == SDL_PIXELFORMAT_ARGB8888;
  const bool oneToOne = destination.w == width && destination.h == height;
  const bool enlarged = scaleFilterFor(destination.w, destination.h, width, height) == ScaleFilter::kNearest;
  if (destination.w <= 0 || destination.h <= 0) {
    // A window too narrow or too low for one row of the picture shows none.
  } else if (sameFormat && (oneToOne || (enlarged && target->format->format == SDL_PIXELFORMAT_XRGB8888))) {
    // Rows straight into the window's memory, in slices on the program's
    // threads: copied one to one, or enlarged as SDL's nearest stretch does.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return true;
    auto* corner = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(destination.y) * target->pitch +
                   static_cast<size_t>(destination.x) * 4;
    const int targetPitch = target->pitch;
    if (oneToOne) {
      runSlices(height, kSliceRows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
          std::memcpy(corner + static_cast<size_t>(y) * targetPitch, pixels + static_cast<size_t>(y) * pitch,
                      static_cast<size_t>(width) * 4);
        }
      });
    } else {
      const ScaledPicture scaled{pixels, pitch, width, height, corner, targetPitch, destination.w, destination.h};
      runSlices(destination.h, kSliceRows, [&](int first, int end) { scaleNearestRows(scaled, first, end); });
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else {
    scaleFrameInto(view, target, destination);
  }
  if (newLayout) {
    if (SDL_UpdateWindowSurface(attachedWindow) != 0) return false;
    barsDrawn = true;
    return true;
  }
  if (destination.w <= 0 || destination.h <= 0) return true;
  return SDL_UpdateWindowSurfaceRects(attachedWindow, &picture, 1) == 0;
}

void DisplayPresenter::waitForRetrace() {
  // No retrace signal reaches a window written this way: the flip waits for
  // the next tick of the display's refresh rate instead (60 Hz when unknown).
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(attachedWindow);
  const int hertz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                        ? mode.refresh_rate
                        : 60;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 period = frequency / static_cast<Uint64>(hertz);
  const Uint64 now = SDL_GetPerformanceCounter();
  const Uint64 due = (now / period + 1) * period;
  const Uint64 milliseconds = (due - now) * 1000 / frequency;
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
  while (SDL_GetPerformanceCounter() < due) {
  }
}

bool DisplayPresenter::showThrough(PresentWay way, const FrameRef& frame) {
  switch (way) {
    case PresentWay::kTexture:
      presentThroughTexture(frame);
      return true;
    case PresentWay::kSharedImages:
      return x11Output.present(frame.pixels, frame.pitch, frame.width, frame.height);
    case PresentWay::kWindowSurface:
      return presentToWindowSurface(frame);
    case PresentWay::kNone:
      break;
  }
  return false;
}

void DisplayPresenter::presentThroughTexture(const FrameRef& frame) {
  if (renderer == nullptr) return;
  if (textureStale && !makeTexture()) return;
  if (texture == nullptr) return;
  const int wanted = vsyncWanted ? 1 : 0;
  if (wanted != vsyncState) {
    SDL_RenderSetVSync(renderer, wanted);
    vsyncState = wanted;
  }
  chooseScaleFilter();
  SDL_UpdateTexture(texture, nullptr, frame.pixels, frame.pitch);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void DisplayPresenter::present(const uint8_t* pixels, int pitch, int width, int height, bool vsync) {
  if (!windowStillAlive() || width != modeWidth || height != modeHeight) return;
  const PresentWay way = ways.way();
  if (way == PresentWay::kNone) return;
  // Written straight into the window, a flip waits for the display's tick;
  // the renderer waits for the retrace itself.
  if (way != PresentWay::kTexture && vsync) waitForRetrace();
  vsyncWanted = vsync;
  ways.show(*this, FrameRef{pixels, pitch, width, height});
}

void DisplayPresenter::detach() {
  // A renderer whose window is already gone cannot be destroyed safely:
  // closing the texture way leaves it behind rather than touching freed
  // memory.
  closeWay(ways.way());
  ways.forget();
  if (frameView != nullptr) SDL_FreeSurface(frameView);
  frameView = nullptr;
  x11Output.close();
  texture = nullptr;
  renderer = nullptr;
  attachedWindow = nullptr;
  windowId = 0;
  vsyncState = -1;
  filterState = -1;
}

}  // namespace platform::sdl
