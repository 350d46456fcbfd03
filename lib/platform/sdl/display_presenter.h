// Showing the visible surface in the SDL window: one renderer per display
// object, a streaming 32-bit texture of the display mode's size, drawn
// scaled with its aspect ratio kept (black bars): nearest filtering where
// the picture is enlarged or 1:1, linear where it is reduced (scale_filter.h).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

class DisplayPresenter {
 public:
  ~DisplayPresenter();

  // Takes the window (the display mode comes later). False with no window.
  bool attach(SDL_Window* window);
  // A texture of the mode's size. False when SDL cannot make one.
  bool setMode(int width, int height);
  // Uploads the frame and shows it; vsync waits for the retrace (flip) or
  // not (copy).
  void present(const uint8_t* pixels, int pitch, int width, int height, bool vsync);
  // The renderer's textures are gone (device reset): make them again.
  void renderReset() { textureStale = true; }
  // The window is about to be destroyed: let go of everything made on it.
  void detach();
  SDL_Window* window() const { return attachedWindow; }

 private:
  bool windowStillAlive() const;
  bool makeRenderer();
  bool makeTexture();
  void chooseScaleFilter();

  SDL_Window* attachedWindow = nullptr;
  Uint32 windowId = 0;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int modeWidth = 0;
  int modeHeight = 0;
  int vsyncState = -1;  // unknown until the first present
  int filterState = -1;  // the texture's SDL_ScaleMode; unknown for a new texture
  bool textureStale = false;
};

}  // namespace platform::sdl
