// vantorel-texcheck [--ppm OUT] FILE...: loads each image as the game does,
// on a headless 32-bit display, and prints one line per file:
//   FILE: WxH, texture WxH, N levels
//   FILE: error: MESSAGE
// "ground.bmp" follows the floor's rule (each side to its own power of two);
// every other file is a wall texture, cropped to a square. With --ppm OUT
// (one file only) the decoded image, full size and uncropped, is written to
// OUT as a binary PPM. The exit status is 0 when every file loaded.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/load_image.h"
#include "tools/texcheck/ppm.h"
#include "world/mip_texture.h"

namespace {

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--ppm OUT] FILE...\n", program);
  return 2;
}

// One file: its line on stdout; true when it loaded.
bool check(KRVScreen* screen, const char* fileName, const char* ppmPath) {
  KRVSurface* image = KRVLoadImage(screen, fileName);
  if (image == nullptr) {
    std::printf("%s: error: %s\n", fileName, errorSink.lastMessage());
    return false;
  }
  if (ppmPath != nullptr && !writePpm(image, ppmPath)) {
    std::printf("%s: error: cannot write %s\n", fileName, ppmPath);
    delete image;
    return false;
  }

  const bool floor = std::filesystem::path(fileName).filename() == "ground.bmp";
  MipTexture texture;
  texture.setScreen(screen);
  if (texture.load(fileName, floor ? MipTexture::Crop::kPowerOfTwo : MipTexture::Crop::kSquare) != 0) {
    std::printf("%s: error: %s\n", fileName, errorSink.lastMessage());
    delete image;
    return false;
  }
  std::printf("%s: %dx%d, texture %dx%d, %d levels\n", fileName, image->width, image->height, int{texture.width},
              int{texture.height}, int{texture.levelCount});
  delete image;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* ppmPath = nullptr;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ppm") == 0) {
      if (i + 1 >= argc) return usage(argv[0]);
      ppmPath = argv[++i];
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty() || (ppmPath != nullptr && files.size() != 1)) return usage(argv[0]);

  KRVScreen screen;
  if (!screen.create(nullptr) || !screen.setMode(nullptr, 0, 640, 480, 32)) {
    std::fprintf(stderr, "no display: %s\n", errorSink.lastMessage());
    return 1;
  }
  bool allLoaded = true;
  for (const char* file : files) allLoaded = check(&screen, file, ppmPath) && allLoaded;
  std::fflush(stdout);
  return allLoaded ? 0 : 1;
}
