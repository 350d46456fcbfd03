// Frames into an X11 window through shared-memory images on a display
// connection of our own. Where the picture is the frame's own size, the
// frames are drawn straight into images the server shows (makeFrames): a
// present is one put, with no copy. Otherwise the frame is copied or scaled,
// in row slices on the program's threads, into one of two picture images:
// while the X server copies one out, the next frame is drawn and written
// into the other, instead of the program waiting for every copy as a single
// shared image makes it wait.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "lib/platform/display_core.h"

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
  // The frame scaled to fit the window with its aspect ratio kept; nothing
  // is drawn while the picture has no pixels (a window 1 pixel wide in a
  // 4:3 mode). False when the server could not attach the shared memory (a
  // server that cannot see this program's memory: another machine, another
  // IPC namespace) or refused a put: frames must then go another way.
  bool present(const uint8_t* pixels, int pitch, int width, int height);
  // Frames of width x height, every byte 0, in shared memory the server
  // reads as it is: up to `most` of them into `frames`; how many were made
  // (0 when the server cannot attach them, or the output is not open). Their
  // memory stays ours until releaseFrames, even after close.
  int makeFrames(int width, int height, ShownFrame* frames, int most);
  void releaseFrames();
  // Returns once the server is done reading the frame at `pixels`.
  void awaitWritable(const uint8_t* pixels);
  void close();

 private:
  struct Buffer;
  bool makePictures(int width, int height);
  void freePictures();
  void detachFrames();
  bool makeImage(Buffer& buffer, int width, int height);
  void detachImage(Buffer& buffer);
  Buffer* frameHolding(const uint8_t* pixels, int pitch, int width, int height);
  bool put(Buffer& buffer, int width, int height);
  void waitFor(Buffer& buffer);

  SDL_Window* sdlWindow = nullptr;
  void* connection = nullptr;  // Display*
  unsigned long windowId = 0;
  void* gc = nullptr;          // GC
  void* visual = nullptr;      // Visual*
  int depth = 0;
  int completionEvent = 0;
  // Two picture images, then up to kMaxShownFrames frame images.
  std::unique_ptr<Buffer[]> buffers;
  int nextPicture = 0;
  SDL_Rect picture{0, 0, 0, 0};
  bool picturesMade = false;
  SDL_Surface* frameView = nullptr;
};

}  // namespace platform::sdl
