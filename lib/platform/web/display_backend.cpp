// The web display back end: 32-bit display modes whose frames are shown on
// the page's canvas. A present swizzles the visible surface's XRGB pixels
// into RGBA bytes and hands them to the canvas's putImageData; the canvas's
// drawing buffer takes the frame's size and the page's style scales it to
// the element. A timedemo's frames are put on it once per animation frame. The browser cannot change the screen's mode, so a mode is
// only the frame's size.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "lib/platform/display_core.h"
#include "lib/platform/web/page.h"

namespace platform {
namespace {

// The RGBA bytes of the last present; grown only when the frame grows, so
// an ordinary frame allocates nothing.
std::vector<uint32_t> rgba;

// 0x00RRGGBB into the bytes R, G, B, 255 as a little-endian word.
inline uint32_t rgbaOf(uint32_t xrgb) {
  return 0xFF000000u | ((xrgb & 0xFFu) << 16) | (xrgb & 0xFF00u) | ((xrgb >> 16) & 0xFFu);
}

}  // namespace

// The canvas keeps one ImageData of the frame's size and copies the bytes
// into it: ImageData refuses a view of the threaded build's shared memory.
EM_JS(void, vantorelPutFrame, (const void* bytes, int width, int height), {
  var canvas = Module['canvas'];
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (!Module.frameContext) Module.frameContext = canvas.getContext('2d', {alpha : false});
  var image = Module.frameImage;
  if (!image || image.width != width || image.height != height) {
    image = Module.frameImage = new ImageData(width, height);
  }
  image.data.set(HEAPU8.subarray(bytes, bytes + width * height * 4));
  Module.frameContext.putImageData(image, 0, 0);
  if (Module['framePresented']) Module['framePresented']();
});

// Whether the browser has shown an animation frame since the last frame was
// put on the canvas; a frame put before that would never be seen.
EM_JS(int, vantorelFrameDue, (void), {
  if (Module.frameDue === false) return 0;
  Module.frameDue = false;
  requestAnimationFrame(function() { Module.frameDue = true; });
  return 1;
});

namespace display_backend {

bool failsNow(DisplayOperation /*operation*/) { return false; }

bool surfacesLostForGood() { return false; }

int64_t videoMemoryBudget() { return int64_t{1} << 40; }

DisplayResult setCooperativeLevel(DisplayDevice& /*device*/, WindowHandle /*window*/) { return kDisplayOk; }

DisplayResult setDisplayMode(DisplayDevice& device, int width, int height, int bitsPerPixel) {
  if (bitsPerPixel != 32 || width < 1 || height < 1) return kDisplayFailed;
  device.displayFormat = pixelFormatXrgb8888();
  return kDisplayOk;
}

void restoreDisplayMode(DisplayDevice& /*device*/) {}

void present(DisplayDevice& /*device*/, const DisplaySurface& visible, bool /*flipped*/, bool /*waitForRetrace*/) {
  if (visible.bytesPerPixel != 4 || visible.pixels == nullptr) return;
  // Frames drawn faster than the browser shows them (a timedemo) reach the
  // canvas once per animation frame; each put would otherwise make the
  // canvas copy the frame the compositor still holds.
  if (web::framesAsFastAsPossible() && vantorelFrameDue() == 0) return;
  const size_t width = static_cast<size_t>(visible.width);
  const size_t count = width * static_cast<size_t>(visible.height);
  if (rgba.size() < count) rgba.resize(count);
  for (int y = 0; y < visible.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(visible.pixels + static_cast<size_t>(y) * visible.pitch);
    uint32_t* out = rgba.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) out[x] = rgbaOf(row[x]);
  }
  vantorelPutFrame(rgba.data(), visible.width, visible.height);
}

void releaseDevice(DisplayDevice& /*device*/) {}

// The canvas copies every frame out of the program's memory, so the frames
// keep memory of their own and a present by copy is a copy.
int makeShownFrames(DisplayDevice& /*device*/, int /*width*/, int /*height*/, ShownFrame* /*frames*/) { return 0; }

void releaseShownFrames(DisplayDevice& /*device*/) {}

void awaitWritable(DisplayDevice& /*device*/, const uint8_t* /*pixels*/) {}

bool presentCopyBySwap() { return false; }

}  // namespace display_backend
}  // namespace platform
