// The command line of vantorel-shot: the camera, the render settings, the
// frame size and the output file, each with the game's start value.
#pragma once

#include <string>

#include "lib/cli/command_line.h"

namespace shot {

struct Options {
  int width = 640;
  int height = 480;
  float posX = 4000.0f;
  float posY = 4000.0f;
  float heading = 0.001f;
  float eye = 640.0f;
  int mip = 2;
  int bilinear = 1;
  int walls = 1;
  int banded = 1;
  std::string out = "shot.bmp";
  // --level FILE: the level to draw (none: the built-in one); the camera
  // stands at its start unless --pos or --heading say otherwise.
  std::string level;
  bool posGiven = false;
  bool headingGiven = false;
};

// The option table, its setters bound to options.
cli::CommandLine commandLine(Options& options);

}  // namespace shot
