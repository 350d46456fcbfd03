// vantorel-shot: renders one frame of the 3D view headless, with the textures
// of the current directory, and writes it as a 24-bit BMP, or as a PNG when
// the output name ends in ".png" (the build makes the program's icon so).
//   vantorel-shot [--size WxH] [--pos X,Y] [--heading H] [--eye E] [--mip M]
//                 [--bilinear B] [--walls 0|1] [--banded 0|1] [--level FILE] [--out FILE]
//                 [--help] [--version]
// Every option defaults to the game's start state. The frame is what the
// view draws on a back surface cleared to 0 (the "!" marker of a rebuilt
// floor table included, as the direct pass draws it); no counter, hint or
// help panel.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/demo/demo_format.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/i_file.h"
#include "lib/platform/i_picture_files.h"
#include "tools/bmp_writer/bmp_writer.h"
#include "tools/shot/shot_options.h"
#include "app/walk_level.h"
#include "world/game.h"

namespace {

// The locked surface as red, green, blue bytes, rows from the top.
std::vector<uint8_t> surfaceRgb(KRVSurface& surface) {
  std::vector<uint8_t> rgb;
  if (!surface.lock()) return rgb;
  const KRVPixelFormat& format = *surface.pixelFormat;
  rgb.reserve(static_cast<size_t>(surface.width) * surface.height * 3);
  for (int y = 0; y < surface.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(surface.pixels + static_cast<size_t>(y) * surface.pitch);
    for (int x = 0; x < surface.width; ++x) {
      rgb.push_back(static_cast<uint8_t>(format.expandRed(row[x])));
      rgb.push_back(static_cast<uint8_t>(format.expandGreen(row[x])));
      rgb.push_back(static_cast<uint8_t>(format.expandBlue(row[x])));
    }
  }
  surface.unlock();
  return rgb;
}

bool endsWithPng(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  shot::Options options;
  std::string problem;
  const cli::CommandLine line = shot::commandLine(options);
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);

  level::Level level;
  if (!options.level.empty()) {
    std::string fault;
    if (!level::readLevelFile(levelPathOf(options.level, installedLevelsFolder()), level, fault)) {
      std::fprintf(stderr, "vantorel-shot: %s\n", fault.c_str());
      return 1;
    }
  }

  KRVScreen display;
  if (!display.create(nullptr) || !display.setMode(nullptr, 0, options.width, options.height, 32)) {
    std::fprintf(stderr, "vantorel-shot: cannot set up a %dx%d headless display: %s\n", options.width,
                 options.height, errorSink.lastMessage());
    return 1;
  }
  int status = 0;
  {
    Game game(&display);
    std::string fault;
    if (!options.level.empty() && !game.useLevel(level, false, fault)) {
      std::fprintf(stderr, "vantorel-shot: %s\n", fault.c_str());
      display.destroy();
      return 1;
    }
    if (options.level.empty() || options.posGiven) {
      game.posX = options.posX;
      game.posY = options.posY;
    }
    if (options.level.empty() || options.headingGiven) game.heading = options.heading;
    game.eyeHeight = options.eye;
    // The settings the options name, the others at the start of a walk.
    demo::DemoStart settings;
    settings.mipMode = options.mip;
    settings.bilinearMode = options.bilinear;
    settings.wallsEnabled = options.walls;
    settings.extraBuffering = options.banded != 0 ? 1 : 0;
    demo::putGameSettings(settings, game);

    display.back->clear(0);
    game.renderView();
    const std::vector<uint8_t> rgb = surfaceRgb(*display.back);
    std::vector<uint8_t> file;
    if (endsWithPng(options.out)) {
      platform::encodePngRgb(options.width, options.height, rgb.data(), rgb.size(), file);
    } else {
      file = bmpw::encode24(options.width, options.height, rgb);
    }
    if (rgb.empty() || file.empty() || !bmpw::writeFile(options.out, file)) {
      std::fprintf(stderr, "vantorel-shot: cannot write %s: %s\n", options.out.c_str(),
                   rgb.empty() || file.empty() ? "the frame could not be encoded" : platform::lastFileErrorText());
      status = 1;
    }
  }
  display.destroy();
  return status;
}
