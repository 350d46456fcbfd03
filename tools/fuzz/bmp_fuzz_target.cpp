// One input: the bytes as file data, decoded and turned into a surface. A
// refusal must carry one of the image loader's messages; anything else, a
// decoded surface of the wrong size, or one whose pixels are not the
// extracted colours, aborts so that the fuzzer notices.
#include "tools/fuzz/bmp_fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/bmp_reader.h"
#include "lib/image/file_loader.h"

namespace {

KRVScreen* headlessScreen() {
  static KRVScreen* screen = [] {
    auto* made = new KRVScreen;
    if (!made->create(nullptr) || !made->setMode(nullptr, 0, 64, 64, 32)) {
      std::fprintf(stderr, "no headless screen: %s\n", errorSink.lastMessage());
      std::abort();
    }
    return made;
  }();
  return screen;
}

KRVFileData* fileData(const uint8_t* data, size_t size) {
  auto* file = new KRVFileData;
  file->allocate(static_cast<int32_t>(size));
  if (size > 0) std::memcpy(file->bytes, data, size);
  return file;
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz target: %s (last message: %s)\n", what, errorSink.lastMessage());
  std::abort();
}

}  // namespace

bool isImageLoadingMessage(const char* message) {
  static const char* const exact[] = {"Bad image fileformat", "Bad image file", "Could not extract image-pixels"};
  for (const char* known : exact) {
    if (std::strcmp(message, known) == 0) return true;
  }
  const char prefix[] = "Could not create surface, when loading image : ";
  return std::strncmp(message, prefix, sizeof prefix - 1) == 0;
}

namespace {

// The rows whose pixels are compared: all of a small image, a spread of
// rows (the first and the last among them) of a large one, so that a file
// that claims a huge image stays as cheap to check as it is to load.
bool comparedRow(int32_t y, int32_t width, int32_t height) {
  constexpr int64_t kAllRowsUpTo = int64_t{1} << 20;  // pixels
  constexpr int32_t kSpreadRows = 64;
  if (int64_t{width} * height <= kAllRowsUpTo || y == height - 1) return true;
  const int32_t step = height / kSpreadRows > 0 ? height / kSpreadRows : 1;
  return y % step == 0;
}

// Whether the surface holds the extracted colours packed in its pixel
// format, on the compared rows: the surface's road (which fills what the
// reader left to the background) must agree byte for byte with the colour
// buffer's.
bool surfaceMatchesColours(KRVSurface* surface, const uint8_t* colours, int32_t width, int32_t height) {
  const KRVPixelFormat* format = surface->pixelFormat;
  if (format == nullptr || format->bitsPerPixel != 32 || !surface->lock()) return false;
  bool same = true;
  for (int32_t y = 0; y < height && same; ++y) {
    if (!comparedRow(y, width, height)) continue;
    const uint8_t* row = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
    const uint8_t* rgb = colours + static_cast<size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x, rgb += 3) {
      const uint32_t expected = (uint32_t{rgb[0]} >> format->redLoss << format->redShift) |
                                (uint32_t{rgb[1]} >> format->greenLoss << format->greenShift) |
                                (uint32_t{rgb[2]} >> format->blueLoss << format->blueShift);
      uint32_t stored = 0;
      std::memcpy(&stored, row + 4 * static_cast<size_t>(x), 4);
      if (stored != expected) {
        same = false;
        break;
      }
    }
  }
  surface->unlock();
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  KRVScreen* screen = headlessScreen();

  KRVBmpReader reader;
  reader.setScreen(screen);
  reader.setSurfaceOptions(KRVST_USERMEMORY, 0);

  // The colour buffer alone.
  errorSink.report("-");
  uint8_t* colours = nullptr;
  int32_t width = 0, height = 0;
  const bool extracted = reader.extract(fileData(data, size), &colours, &width, &height);
  if (extracted) {
    if (colours == nullptr || width <= 0 || height <= 0) fail("extract succeeded without pixels");
    // The last byte, so that a short buffer shows.
    if (colours[static_cast<size_t>(width) * height * 3 - 1] == 0x5A) std::printf(" ");
  } else if (!isImageLoadingMessage(errorSink.lastMessage())) {
    fail("extract refused with an unexpected message");
  }

  // The whole road to a surface.
  errorSink.report("-");
  KRVSurface* surface = reader.createSurface(fileData(data, size));
  if (surface != nullptr) {
    if (!extracted) fail("a surface from data that extract refused");
    if (surface->width != width || surface->height != height) fail("surface of the wrong size");
    if (!surfaceMatchesColours(surface, colours, width, height)) fail("surface pixels differ from the colours");
    surface->releaseRef();
  } else if (extracted && std::strncmp(errorSink.lastMessage(), "Could not create surface", 24) != 0) {
    fail("no surface for extracted pixels");
  } else if (!isImageLoadingMessage(errorSink.lastMessage())) {
    fail("createSurface refused with an unexpected message");
  }
  std::free(colours);
  return 0;
}
