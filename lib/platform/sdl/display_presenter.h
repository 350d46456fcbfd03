// Showing the visible surface in the SDL window, scaled with its aspect
// ratio kept (black bars). Two ways: a renderer with a streaming 32-bit
// texture of the display mode's size (nearest filtering where the picture is
// enlarged or 1:1, linear where it is reduced: scale_filter.h), or, where the only
// OpenGL is a software rasteriser (a desktop without a graphics processor),
// straight into the window: through two shared-memory images of our own on
// X11 (x11_shm_output.h), else through the window's own surface, of which
// only the picture's rectangle is sent. Either skips the texture upload and
// the software-rendered quad. A way that fails falls back to the next
// (present_ways.h).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "lib/platform/sdl/present_ways.h"
#include "lib/platform/sdl/x11_shm_output.h"

namespace platform::sdl {

class DisplayPresenter final : private PresentTargets {
 public:
  DisplayPresenter() = default;
  ~DisplayPresenter();
  DisplayPresenter(const DisplayPresenter&) = delete;
  DisplayPresenter& operator=(const DisplayPresenter&) = delete;

  // Takes the window (the display mode comes later). False with no window.
  bool attach(SDL_Window* window);
  // Chooses the way frames go on the first mode, and for a texture makes
  // one of the mode's size. False when no way works, or when the display's
  // colours are too few for the picture (a palette of 256, say): then with
  // its reason for the error line (noteDisplayUnusable).
  bool setMode(int width, int height);
  // Uploads the frame and shows it; vsync waits for the retrace (flip) or
  // not (copy). Written straight into the window, a flip waits for the next
  // tick of the display's refresh rate.
  void present(const uint8_t* pixels, int pitch, int width, int height, bool vsync);
  // Frames the window shows from their own memory, for a flip chain of the
  // mode (see display_backend::makeShownFrames): made where frames go
  // through the shared-memory images; none otherwise.
  int makeShownFrames(int width, int height, ShownFrame* frames, int most);
  void releaseShownFrames() { x11Output.releaseFrames(); }
  void awaitWritable(const uint8_t* pixels) { x11Output.awaitWritable(pixels); }
  // The renderer's textures are gone (device reset): make them again.
  void renderReset() { textureStale = true; }
  // The window is about to be destroyed: let go of everything made on it.
  void detach();
  SDL_Window* window() const { return attachedWindow; }

 private:
  bool openWay(PresentWay way) override;
  bool showThrough(PresentWay way, const FrameRef& frame) override;
  void closeWay(PresentWay way) override;
  void announceFallback(PresentWay failed, PresentWay next) override;

  bool windowStillAlive() const;
  // 0 when the window's pixels have 15 bits or more; else their depth in
  // bits, or -1 when it is unknown.
  int colourDepthTooLow() const;
  bool startWays();
  bool makeRenderer();
  bool makeTexture();
  void chooseScaleFilter();
  void waitForRetrace();
  bool presentToWindowSurface(const FrameRef& frame);
  void presentThroughTexture(const FrameRef& frame);

  SDL_Window* attachedWindow = nullptr;
  Uint32 windowId = 0;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int modeWidth = 0;
  int modeHeight = 0;
  int vsyncState = -1;  // unknown until the first present
  int filterState = -1;  // the texture's SDL_ScaleMode; unknown for a new texture
  bool textureStale = false;
  bool vsyncWanted = false;  // for the present under way
  PresentWayChain ways;
  // The window-surface way: the frame's memory seen as a surface (its
  // pixels pointer follows the frame, which flips between two buffers), and
  // the surface and picture rectangle the bars were last drawn for.
  SDL_Surface* frameView = nullptr;
  SDL_Surface* barsDrawnOn = nullptr;
  SDL_Rect picture{0, 0, 0, 0};
  bool barsDrawn = false;
  X11ShmOutput x11Output;
};

// True when an OpenGL renderer string names a software rasteriser.
bool isSoftwareGlRenderer(const char* glRenderer);

}  // namespace platform::sdl
