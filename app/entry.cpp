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
#include "app/screenshot.h"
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

int runWalk(platform::InstanceHandle instance, EntrySettings* run, DemoSession* demo) {
  // The settings the walk starts from: the run's, or the defaults.
  const WalkValues values = run != nullptr ? run->start : settings::defaultValues(walkSettingsTable());
  const settings::SettingValue windowSize = walkValue(values, "window_size");
  window.windowedWidth = windowSize.number;
  window.windowedHeight = windowSize.second;
  if (!window.openAs("Vantorel", instance, walkValue(values, "fullscreen").number != 0)) {
    showError(noWindowDetail().c_str());
    return 1;
  }
  if (!screen.create(nullptr) || !screen.setMode(window.handle, 0, 640, 480, 32) ||
      !input.create(&window, false, true)) {
    showError();
    return 1;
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
    return 1;
  }
  platform::hideCursor();

  ScreenshotWriter screenshots;
  MainLoop loop(*game);
  shareSlicesWithThePool(true);
  putWalkValues(loop, values);
  loop.screenshots = &screenshots;
  LiveLevels liveLevels;
  liveLevels.begin(startLevel);
  loop.levels = &liveLevels;
  loop.liveLevels = &liveLevels;
  // The player in a full-screen walk does not see the terminal.
  if (run != nullptr && run->unusedLines > 0) {
    notices().say(run->unusedLines == 1 ? "1 line of the settings file was not used; stderr says why"
                                        : std::to_string(run->unusedLines) +
                                              " lines of the settings file were not used; stderr says why");
  }
  const int startMode = walkValue(values, "display_mode").number;
  int status = 0;
  if (startMode != loop.game.displayMode && !loop.setDisplayMode(startMode)) {
    showError();
    status = 1;
  } else if (demo != nullptr && !demo->beforeLoop(loop)) {
    showError();
    status = 1;
  } else if (loop.run() == MainLoop::Outcome::modeRefused) {
    showError();
    status = 1;
  }
  if (demo != nullptr) demo->afterLoop(loop);
  if (run != nullptr) run->atEnd = readWalkValues(loop);
  shareSlicesWithThePool(false);

  delete game;
  return status;
}
