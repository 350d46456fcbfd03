// Showing the visible surface in the SDL window, scaled with its aspect
// ratio kept (black bars). Two ways: a renderer with a streaming 32-bit
// texture of the display mode's size (nearest filtering where the picture is
// enlarged or 1:1, linear where it is reduced: scale_filter.h), or, where the only
// OpenGL is a software rasteriser (a desktop without a graphics processor),
// straight into the window: through two shared-memory images of our own on
// X11 (x11_shm_output.h), else through the window's own surface, of which
// only the picture's rectangle is sent. Either skips the texture upload and
// the software-rendered quad.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "lib/platform/sdl/x11_shm_output.h"

namespace platform::sdl {

class DisplayPresenter {
 public:
  ~DisplayPresenter();

  // Takes the window (the display mode comes later). False with no window.
  bool attach(SDL_Window* window);
  // A texture of the mode's size. False when SDL cannot make one.
  bool setMode(int width, int height);
  // Uploads the frame and shows it; vsync waits for the retrace (flip) or
  // not (copy). Written straight into the window, a flip waits for the next
  // tick of the display's refresh rate.
  void present(const uint8_t* pixels, int pitch, int width, int height, bool vsync);
  // The renderer's textures are gone (device reset): make them again.
  void renderReset() { textureStale = true; }
  // The window is about to be destroyed: let go of everything made on it.
  void detach();
  SDL_Window* window() const { return attachedWindow; }
  // True when frames go straight into the window's surface.
  bool presentsToWindowSurface() const { return windowSurfaceWay; }

 private:
  bool windowStillAlive() const;
  bool makeRenderer();
  bool makeTexture();
  void chooseScaleFilter();
  void waitForRetrace();
  void presentToWindowSurface(const uint8_t* pixels, int pitch, int width, int height);

  SDL_Window* attachedWindow = nullptr;
  Uint32 windowId = 0;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int modeWidth = 0;
  int modeHeight = 0;
  int vsyncState = -1;  // unknown until the first present
  int filterState = -1;  // the texture's SDL_ScaleMode; unknown for a new texture
  bool textureStale = false;
  bool windowSurfaceWay = false;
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
