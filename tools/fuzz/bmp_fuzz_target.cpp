// One input: the bytes as file data, decoded and turned into a surface. A
// refusal must carry one of the image loader's messages; anything else, or
// a decoded surface of the wrong size, aborts so that the fuzzer notices.
#include "tools/fuzz/bmp_fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/diag/error_sink.h"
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
    // Touch every byte so that a short buffer shows.
    unsigned sum = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * height * 3; ++i) sum += colours[i];
    if (sum == 0xFFFFFFFFu) std::printf(" ");
    std::free(colours);
  } else if (!isImageLoadingMessage(errorSink.lastMessage())) {
    fail("extract refused with an unexpected message");
  }

  // The whole road to a surface.
  errorSink.report("-");
  KRVSurface* surface = reader.createSurface(fileData(data, size));
  if (surface != nullptr) {
    if (!extracted) fail("a surface from data that extract refused");
    if (surface->width != width || surface->height != height) fail("surface of the wrong size");
    surface->releaseRef();
  } else if (extracted && std::strncmp(errorSink.lastMessage(), "Could not create surface", 24) != 0) {
    fail("no surface for extracted pixels");
  } else if (!isImageLoadingMessage(errorSink.lastMessage())) {
    fail("createSurface refused with an unexpected message");
  }
  return 0;
}
