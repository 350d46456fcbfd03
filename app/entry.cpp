// The entry: opens the window, takes the display, creates the mouse, opens
// the pads, builds the game, runs the main loop and tears down (pictures
// still being written are finished first). Any start-up failure shows the
// last reported message and ends the program.
#include "app/entry.h"

#include <string>

#include "app/demo_session.h"
#include "app/globals.h"
#include "app/main_loop.h"
#include "app/notices.h"
#include "app/pool_slices.h"
#include "app/run_settings.h"
#include "app/walk_level.h"
#include "lib/settings/settings_text.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"
#include "world/game.h"

namespace {

std::string noWindowHint;

// The display back end's reason and the hint, "reason; hint", either alone
// when the other is empty.
std::string noWindowDetail() {
  std::string detail = platform::windowFailureReason();
  if (!noWindowHint.empty()) detail += (detail.empty() ? "" : "; ") + noWindowHint;
  return detail;
}

}  // namespace

void showError(const char* detail) {
  platform::showErrorBox(window.handle, errorSink.lastMessage(), "Error", detail);
}

void setNoWindowHint(const std::string& hint) { noWindowHint = hint; }

int WinMain(platform::InstanceHandle instance, platform::InstanceHandle, const char*, int) {
  return runWalk(instance, nullptr, nullptr);
}

Walk::Walk(Game* game) : game(game), loop(*game) {}

Walk::~Walk() { delete game; }

Walk* openWalk(platform::InstanceHandle instance, EntrySettings* run, DemoSession* demo) {
  // The settings the walk starts from: the run's, or the defaults.
  const WalkValues values = run != nullptr ? run->start : settings::defaultValues(walkSettingsTable());
  const settings::SettingValue windowSize = walkValue(values, "window_size");
  window.windowedWidth = windowSize.number;
  window.windowedHeight = windowSize.second;
  if (!window.openAs("Vantorel", instance, walkValue(values, "fullscreen").number != 0)) {
    showError(noWindowDetail().c_str());
    return nullptr;
  }
  if (!screen.create(nullptr) || !screen.setMode(window.handle, 0, 640, 480, 32) ||
      !input.create(&window, false, true)) {
    showError();
    return nullptr;
  }

  // Pads are a bonus: without joystick support the walk goes on without them.
  input.openPads();

  if (demo != nullptr) demo->beforeGame();

  // Texture loads that fail leave their walls empty; start-up goes on.
  Game* game = new Game(&screen);
  // A level asked for must come whole, its named textures with it.
  const level::Level* startLevel = entryLevel();
  std::string levelFault;
  if (startLevel != nullptr && !game->useLevel(*startLevel, false, levelFault)) {
    errorSink.report("%s", levelFault.c_str());
    showError();
    delete game;
    return nullptr;
  }
  platform::hideCursor();

  Walk* walk = new Walk(game);
  walk->run = run;
  walk->demo = demo;
  MainLoop& loop = walk->loop;
  shareSlicesWithThePool(true);
  putWalkValues(loop, values);
  loop.screenshots = &walk->screenshots;
  walk->liveLevels.begin(startLevel);
  loop.levels = &walk->liveLevels;
  loop.liveLevels = &walk->liveLevels;
  // The player in a full-screen walk does not see the terminal.
  if (run != nullptr && run->unusedLines > 0) {
    notices().say(run->unusedLines == 1 ? "1 line of the settings file was not used; stderr says why"
                                        : std::to_string(run->unusedLines) +
                                              " lines of the settings file were not used; stderr says why");
  }
  const int startMode = walkValue(values, "display_mode").number;
  if (startMode != loop.game.displayMode && !loop.setDisplayMode(startMode)) {
    showError();
    walk->ready = false;
  } else if (demo != nullptr && !demo->beforeLoop(loop)) {
    showError();
    walk->ready = false;
  }
  return walk;
}

int closeWalk(Walk* walk, MainLoop::Outcome outcome) {
  int status = walk->ready ? 0 : 1;
  if (walk->ready && outcome == MainLoop::Outcome::modeRefused) {
    showError();
    status = 1;
  }
  if (walk->demo != nullptr) walk->demo->afterLoop(walk->loop);
  if (walk->run != nullptr) walk->run->atEnd = readWalkValues(walk->loop);
  shareSlicesWithThePool(false);
  delete walk;
  return status;
}

int runWalk(platform::InstanceHandle instance, EntrySettings* run, DemoSession* demo) {
  Walk* walk = openWalk(instance, run, demo);
  if (walk == nullptr) return 1;
  const MainLoop::Outcome outcome = walk->ready ? walk->loop.run() : MainLoop::Outcome::ended;
  return closeWalk(walk, outcome);
}
