// vantorel-levelcheck [--data DIR] [--] FILE...: reads each level file as the
// walk would, its textures loaded on a headless 32-bit display, and prints
// one line per file:
//   FILE: NAME, W x H cells, start X Y HEADING, textures C=NAME WxH ..., floor NAME WxH; read in T ms
//   FILE:LINE:COLUMN: what is wrong
// A plain name is also looked for among the installed levels, as the walk
// does. Exit status: 0 when every level can be walked, 1 when one cannot,
// 2 for a usage error.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/walk_level.h"
#include "lib/cli/command_line.h"
#include "lib/cli/value_setters.h"
#include "lib/diag/error_sink.h"
#include "lib/display/screen.h"
#include "world/game.h"

namespace {

std::string summary(const Game& game, double milliseconds) {
  const level::Level& level = game.currentLevel;
  char text[160];
  std::snprintf(text, sizeof text, "%s, %d x %d cells, start %g %g %g", level.name.c_str(), level.width,
                level.height, level.startX / 1024.0f, level.startY / 1024.0f, level.startHeading);
  std::string line = level.fileName + ": " + text + ", textures";
  for (const Game::TextureSize& texture : game.levelTextures) {
    std::snprintf(text, sizeof text, " %dx%d", texture.width, texture.height);
    const std::string size = texture.width == 0 ? std::string(" (not loaded)") : std::string(text);
    if (texture.code == 0) {
      line += ", floor " + texture.file + size;
    } else {
      line += std::string(" ") + texture.code + "=" + texture.file + size;
    }
  }
  std::snprintf(text, sizeof text, "; read in %.1f ms", milliseconds);
  return line + text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataFolder;
  std::vector<std::string> files;
  const cli::CommandLine line{
      "vantorel-levelcheck",
      "Reads each level file as the walk would, its textures too, and prints its summary\n"
      "or its fault (FILE:LINE:COLUMN: what is wrong). A plain name is also looked for\n"
      "among the installed levels. After '--' every argument is a file.\n",
      {{"--data", "DIR", "load the textures from DIR, as the walk's --data", cli::path(dataFolder)}},
      {"FILE...", 1, -1, "no level file given", &files},
      "Exit status: 0 when every level can be walked, 1 when one cannot, 2 for a usage error.\n"};
  std::string problem;
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);
  useDataFolder(dataFolder);

  KRVScreen screen;
  if (!screen.create(nullptr) || !screen.setMode(nullptr, 0, 640, 480, 32)) {
    std::fprintf(stderr, "vantorel-levelcheck: no display: %s\n", errorSink.lastMessage());
    return 1;
  }
  bool allGood = true;
  {
    Game game(&screen);
    const std::string installed = installedLevelsFolder();
    for (const std::string& file : files) {
      const auto start = std::chrono::steady_clock::now();
      level::Level read;
      std::string fault;
      const bool good =
          level::readLevelFile(levelPathOf(file, installed), read, fault) && game.useLevel(read, false, fault);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (good) {
        std::printf("%s\n", summary(game, ms).c_str());
      } else {
        std::printf("%s\n", fault.c_str());
        allGood = false;
      }
    }
  }
  std::fflush(stdout);
  screen.destroy();
  return allGood ? 0 : 1;
}
