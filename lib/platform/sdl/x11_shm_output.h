// Frames into an X11 window through two shared-memory images on a display
// connection of our own: while the X server copies one frame out of its
// image, the next frame is drawn and written into the other, instead of the
// program waiting for every copy as a single shared image makes it wait.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace platform::sdl {

class X11ShmOutput {
 public:
  X11ShmOutput();
  ~X11ShmOutput();
  X11ShmOutput(const X11ShmOutput&) = delete;
  X11ShmOutput& operator=(const X11ShmOutput&) = delete;

  // False when the window is not an X11 window, or the server has no shared
  // memory or a pixel layout other than 32-bit XRGB.
  bool open(SDL_Window* window);
  // The frame scaled to fit the window with its aspect ratio kept. False
  // when the server could not attach the shared memory (a server that
  // cannot see this program's memory: another machine, another IPC
  // namespace) or refused a put: frames must then go another way.
  bool present(const uint8_t* pixels, int pitch, int width, int height);
  void close();

 private:
  struct Buffer;
  bool makeBuffers(int width, int height);
  void freeBuffers();
  void waitFor(Buffer& buffer);

  SDL_Window* sdlWindow = nullptr;
  void* connection = nullptr;  // Display*
  unsigned long windowId = 0;
  void* gc = nullptr;          // GC
  void* visual = nullptr;      // Visual*
  int depth = 0;
  int completionEvent = 0;
  std::unique_ptr<Buffer[]> buffers;  // two, while open
  bool firstPut = false;       // the next put is the first onto new images
  int nextBuffer = 0;
  SDL_Rect picture{0, 0, 0, 0};
  SDL_Surface* frameView = nullptr;
};

}  // namespace platform::sdl
