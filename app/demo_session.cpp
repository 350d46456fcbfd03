// The entry's demo session and the start state every session resets.
#include "app/demo_session.h"

#include <algorithm>
#include <iterator>

#include "app/display_modes.h"
#include "app/globals.h"
#include "app/main_loop.h"
#include "lib/display/surface.h"
#include "world/game.h"

namespace {
DemoSession* current = nullptr;
}

void setEntryDemo(DemoSession* session) { current = session; }
DemoSession* entryDemo() { return current; }

void resetUnfixedState() {
  window.pendingKey = -1;
  std::fill(std::begin(window.keyDown), std::end(window.keyDown), false);
  screen.fpsTime = 0;
  screen.fpsFrames = 0;
  screen.fps = 0.0;
}

demo::DemoStart startStateOf(const MainLoop& loop) {
  demo::DemoStart start;
  start.width = screen.back != nullptr ? screen.back->width : 640;
  start.height = screen.back != nullptr ? screen.back->height : 480;
  demo::takeGameSettings(loop.game, start);
  start.flipMode = loop.flipMode;
  return start;
}

bool applyStartState(const demo::DemoStart& start, MainLoop& loop) {
  if (screen.back == nullptr || screen.back->width != start.width || screen.back->height != start.height) {
    if (!screen.setMode(window.handle, 0, start.width, start.height, 32)) return false;
  }
  // A demo's mode is one of the 4:3 modes.
  const int mode = displayModeOfSize(start.width, start.height);
  loop.displayMode = mode >= 0 ? mode : kStartDisplayMode;
  loop.game.desktopMode = false;
  demo::putGameSettings(start, loop.game);
  loop.flipMode = start.flipMode != 0;
  return true;
}
