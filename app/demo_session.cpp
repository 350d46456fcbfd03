// The entry's demo session and the start state every session resets.
#include "app/demo_session.h"

#include <algorithm>
#include <iterator>

#include "app/globals.h"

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
