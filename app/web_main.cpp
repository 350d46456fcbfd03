// The program in a web page. The page's script turns the address's
// parameters into a command line (?mode=desktop&threads=4&play=FILE gives
// --mode desktop --threads 4 --play FILE). The walk starts as vantorel's
// does, but its loop runs one pass per animation frame, since a page must
// give the browser its turn between frames; when the loop ends, the walk
// is closed, the settings file is kept in the browser's local storage, and
// the page waits for a click to start the walk again. A timedemo runs its
// passes as fast as the browser lets it and prints its summary line.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/data_folder.h"
#include "app/demo_player.h"
#include "app/entry.h"
#include "app/options.h"
#include "app/run_settings.h"
#include "app/walk_level.h"
#include "app/globals.h"
#include "lib/cli/command_line.h"
#include "lib/demo/demo_format.h"
#include "lib/display/surface.h"
#include "lib/demo/demo_reader.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_page.h"
#include "lib/platform/i_types.h"
#include "lib/platform/i_window.h"
#include "world/game.h"
#include "world/level_file.h"

namespace {

// Where the browser keeps the settings file's text.
constexpr const char* kSettingsKey = "vantorel.conf";

struct PageRun {
  ProgramOptions options;
  std::string demoPath;  // the demo played or timed; empty for a walk
  bool timed = false;
  demo::Demo demo;
  std::unique_ptr<DemoPlayer> player;
  RunSettings settings;
  Walk* walk = nullptr;
};

PageRun* current = nullptr;
ProgramOptions firstOptions;
// The hash of the camera's path in the last demo played or timed (see
// DemoPlayer::cameraPath); 0 before one ends.
uint64_t lastCameraPath = 0;
// The level asked for (?level=NAME), read once; every walk starts in it.
level::Level startLevel;

void startRun(const ProgramOptions& options, bool withDemo);

void restartWalk() { startRun(firstOptions, false); }

// The walk's end, as vantorel ends it: the status, the settings written
// after a normal end, the timedemo's summary.
void endRun(PageRun* run, MainLoop::Outcome outcome) {
  int status = closeWalk(run->walk, outcome);
  run->walk = nullptr;
  if (run->player != nullptr) lastCameraPath = run->player->cameraPath();
  if (run->player != nullptr && run->player->startFailed()) status = 1;
  if (status == 0) {
    finishRunSettings(run->settings);
    if (run->settings.useFile) platform::keepFileInBrowser(kSettingsKey, run->settings.file.path);
  }
  if (status == 0 && run->timed) {
    std::fputs(timingSummary(run->demoPath, run->player->timing()).c_str(), stdout);
    std::fflush(stdout);
  }
  if (run->player != nullptr && run->player->endedEarly()) {
    std::fprintf(stderr, "vantorel: %s: ended after %u of %zu frames\n", run->demoPath.c_str(),
                 run->player->framesPlayed(), run->demo.frames.size());
  }
  delete run;
  current = nullptr;
  platform::pageWalkEnded(status, restartWalk);
}

bool pass(void* data) {
  auto* run = static_cast<PageRun*>(data);
  const MainLoop::Outcome outcome = run->walk->loop.pass();
  if (outcome == MainLoop::Outcome::running) return true;
  endRun(run, outcome);
  return false;
}

void refuse() {
  std::fprintf(stderr, "vantorel: %s\n", errorSink.lastMessage());
  platform::pageWalkEnded(1, restartWalk);
}

void startRun(const ProgramOptions& options, bool withDemo) {
  auto* run = new PageRun;
  run->options = options;
  if (withDemo) {
    run->timed = !options.timedemoFile.empty();
    run->demoPath = run->timed ? options.timedemoFile : options.playFile;
  }
  if (!run->demoPath.empty()) {
    if (!demo::readDemoFile(run->demoPath.c_str(), run->demo)) {
      delete run;
      refuse();
      return;
    }
    run->player = std::make_unique<DemoPlayer>(run->demo, !run->timed);
  } else {
    platform::restoreFileFromBrowser(kSettingsKey, userSettingsPath());
  }
  prepareRunSettings(options, run->demoPath.empty(), run->settings);
  run->walk = openWalk(platform::currentInstance(), &run->settings.entry, run->player.get());
  if (run->walk == nullptr) {
    delete run;
    platform::pageWalkEnded(1, restartWalk);
    return;
  }
  current = run;
  if (!run->walk->ready) {
    endRun(run, MainLoop::Outcome::ended);
    return;
  }
  platform::runPageFrames(pass, run, run->timed);
}

}  // namespace

// For the page's tests: one frame of the 3D view from this camera with these
// settings, drawn and shown at once as the frame tool draws it (the back
// surface cleared, the view alone, no panel); the walk's next pass goes on
// from there. False when no walk is under way.
extern "C" [[gnu::used]] int vantorelShowCamera(double x, double y, double heading, double eye, int mip,
                                                 int bilinear, int walls, int banded) {
  if (current == nullptr || current->walk == nullptr) return 0;
  Game& game = *current->walk->game;
  game.posX = static_cast<float>(x);
  game.posY = static_cast<float>(y);
  game.heading = static_cast<float>(heading);
  game.eyeHeight = static_cast<float>(eye);
  demo::DemoStart settings;
  settings.mipMode = mip;
  settings.bilinearMode = bilinear;
  settings.wallsEnabled = walls;
  settings.extraBuffering = banded != 0 ? 1 : 0;
  demo::putGameSettings(settings, game);
  game.helpVisible = 0;
  screen.back->clear(0);
  game.renderView();
  screen.present(true);
  return 1;
}

// For the page's tests: the high (high != 0) or low 32 bits of the camera
// path's hash of the last demo that ended, to hold against the desktop's.
extern "C" [[gnu::used]] uint32_t vantorelCameraPath(int high) {
  return static_cast<uint32_t>(high != 0 ? lastCameraPath >> 32 : lastCameraPath);
}

int main(int argc, char** argv) {
  std::string problem;
  if (!parseProgramOptions(argc, argv, firstOptions, problem)) return cli::refuse("vantorel", problem);
  if (!firstOptions.recordFile.empty()) {
    std::fprintf(stderr, "vantorel: a page does not record demos\n");
    return 2;
  }
  platform::setErrorLineProgram("vantorel");
  useDataFolder(firstOptions.dataFolder);
  if (!firstOptions.levelFile.empty()) {
    std::string fault;
    if (!level::readLevelFile(levelPathOf(firstOptions.levelFile, installedLevelsFolder()), startLevel, fault)) {
      std::fprintf(stderr, "vantorel: %s\n", fault.c_str());
      return 1;
    }
    setEntryLevel(&startLevel);
  }
  startRun(firstOptions, true);
  return 0;
}
