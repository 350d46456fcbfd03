// Which way the SDL presenter sends frames into its window, and where it
// goes when a way stops working. A way that cannot be opened here (an X
// server without shared memory, a window that is not on X11) is passed over
// without a word; a way that opened and then failed (the server could not
// attach the shared memory, or refused a put) is left with one line, and the
// same frame goes through the next way, so that a picture appears in every
// case. No SDL or X11 here: the order and the fallback are tested without a
// display.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::sdl {

enum class PresentWay {
  kNone,           // no way works: frames are dropped
  kTexture,        // a renderer with a streaming texture
  kSharedImages,   // two shared-memory images of our own on the X11 window
  kWindowSurface,  // the window's own surface
};

// One frame as the presenter receives it.
struct FrameRef {
  const uint8_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
};

// The ways themselves: the presenter, or a fake in tests.
class PresentTargets {
 public:
  // Makes the way ready for frames; false when it is not available here.
  virtual bool openWay(PresentWay way) = 0;
  // Shows the frame; false when the way failed and must be left.
  virtual bool showThrough(PresentWay way, const FrameRef& frame) = 0;
  virtual void closeWay(PresentWay way) = 0;
  // Tells the user once that frames now go another, slower way.
  virtual void announceFallback(PresentWay failed, PresentWay next) = 0;

 protected:
  ~PresentTargets() = default;
};

// The ways in order of preference, and the one in use.
class PresentWayChain {
 public:
  // Where OpenGL is a real graphics processor: the texture only.
  static constexpr PresentWay kAccelerated[] = {PresentWay::kTexture};
  // Where OpenGL is a software rasteriser, the texture's upload and quad
  // cost more than writing into the window directly.
  static constexpr PresentWay kSoftwareGl[] = {PresentWay::kSharedImages, PresentWay::kWindowSurface,
                                               PresentWay::kTexture};

  // Opens the first way of the order that opens; the way, or kNone.
  template <size_t N>
  PresentWay start(PresentTargets& targets, const PresentWay (&order)[N]) {
    return startWith(targets, order, N);
  }
  // Shows the frame through the way in use, falling back along the order
  // while a way fails. False when no way is left.
  bool show(PresentTargets& targets, const FrameRef& frame);
  // The way in use was lost from outside (the window went): nothing in use.
  void forget();
  PresentWay way() const { return inUse < count ? order[inUse] : PresentWay::kNone; }

 private:
  PresentWay startWith(PresentTargets& targets, const PresentWay* ways, size_t waysCount);
  // Opens the first way from `first` on; its place, or count.
  size_t openFrom(PresentTargets& targets, size_t first);

  const PresentWay* order = nullptr;
  size_t count = 0;
  size_t inUse = 0;
  bool announced = false;
};

}  // namespace platform::sdl
