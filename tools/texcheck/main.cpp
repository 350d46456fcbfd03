// vantorel-texcheck [--ppm OUT] [--] FILE...: loads each image as the game
// does, on a headless 32-bit display, and prints one line per file:
//   FILE: WxH, texture WxH, N levels, usable as a wall
//   FILE: WxH, texture WxH, N levels, not usable as a wall
//   FILE: WxH, texture WxH, N levels, floor
//   FILE: error: MESSAGE
// "ground.bmp" follows the floor's rule (each side to its own power of two);
// every other file is a wall texture, cropped to a square and given its
// darkened levels as the map does, and the line says whether the wall
// samplers can use it. With --ppm OUT (one file only) the decoded image,
// full size and uncropped, is written to OUT as a binary PPM. The exit
// status is 0 when every file loaded (usable or not), 1 when one did not,
// 2 for a usage error; --help prints the usage, --version the version.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/cli/command_line.h"
#include "lib/cli/value_setters.h"
#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/load_image.h"
#include "tools/texcheck/ppm.h"
#include "world/mip_texture.h"

namespace {

// The brightness of the darkened wall levels; the same as the map's.
constexpr float kWallShade = 0.82f;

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
  if (!floor) texture.buildShadedLevels(kWallShade);
  const char* use = floor ? "floor" : (texture.usableAsWall() ? "usable as a wall" : "not usable as a wall");
  std::printf("%s: %dx%d, texture %dx%d, %d levels, %s\n", fileName, image->width, image->height,
              int{texture.width}, int{texture.height}, int{texture.levelCount}, use);
  delete image;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ppmPath;
  std::vector<std::string> files;
  const cli::CommandLine line{
      "vantorel-texcheck",
      "Loads each image file as the walk would and prints its size, the texture made of it and\n"
      "whether the walk can use it (ground.bmp as the floor, any other file as a wall).\n"
      "After '--' every argument is a file.\n",
      {{"--ppm", "OUT", "write the decoded image of the one FILE to OUT as a binary PPM", cli::path(ppmPath)}},
      {"FILE...", 1, -1, "no image file given", &files},
      "Exit status: 0 when every file loaded, 1 when one did not, 2 for a usage error.\n"};
  std::string problem;
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);
  if (!ppmPath.empty() && files.size() != 1) return cli::refuse(line.program, "--ppm takes exactly one image file");

  KRVScreen screen;
  if (!screen.create(nullptr) || !screen.setMode(nullptr, 0, 640, 480, 32)) {
    std::fprintf(stderr, "no display: %s\n", errorSink.lastMessage());
    return 1;
  }
  bool allLoaded = true;
  for (const std::string& file : files)
    allLoaded = check(&screen, file.c_str(), ppmPath.empty() ? nullptr : ppmPath.c_str()) && allLoaded;
  std::fflush(stdout);
  return allLoaded ? 0 : 1;
}
