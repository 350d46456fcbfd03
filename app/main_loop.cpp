// The main loop and its key commands.
#include "app/main_loop.h"

#include "app/display_modes.h"
#include "app/globals.h"
#include "lib/display/surface.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_thread.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "world/game.h"

namespace {

using platform::VK_DOWN;
using platform::VK_END;
using platform::VK_ESCAPE;
using platform::VK_HOME;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_UP;

// Cycles value through 0 .. count - 1.
void cycle(int32_t& value, int32_t count) {
  value += 1;
  if (value >= count) value = 0;
}

// Escape is held now, or went down during a drain even though its key-up
// came in the same drain.
bool escapeSeen() { return window.keyDown[VK_ESCAPE] || window.escapePressed; }

}  // namespace

bool MainLoop::applyKeyCommand(int32_t key) {
  switch (key) {
    case 'B': game.extraBuffering = !game.extraBuffering; break;
    case 'F': game.smoothMotion = !game.smoothMotion; break;
    case 'H': cycle(game.helpVisible, 2); break;
    case 'L': cycle(game.bilinearMode, 4); break;
    case 'M': cycle(game.mipMode, 3); break;
    case 'S': flipMode = !flipMode; break;
    case 'V': cycle(game.collisionEnabled, 2); break;
    case 'W': cycle(game.wallsEnabled, 2); break;
    default: {
      const int mode = displayModeOfKey(key);
      if (mode < 0) return true;  // no command
      if (!setDisplayMode(mode)) return false;
      game.helpDirty = true;
      return true;
    }
  }
  game.helpDirty = true;
  return true;
}

bool MainLoop::setDisplayMode(int mode) {
  if (mode < 0 || mode >= kDisplayModeCount) return false;
  int width = kDisplayModes[mode].width;
  int height = kDisplayModes[mode].height;
  if (mode == kDesktopDisplayMode) {
    platform::windowDrawableSize(window.handle, &width, &height);
    // A window shrunk to nothing still gets a picture of one pixel.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
  }
  if (!screen.setMode(window.handle, 0, width, height, 32)) return false;
  displayMode = mode;
  game.desktopMode = mode == kDesktopDisplayMode;
  return true;
}

bool MainLoop::followWindowSize() {
  if (displayMode != kDesktopDisplayMode || screen.back == nullptr) return true;
  int width = 0;
  int height = 0;
  if (!platform::windowDrawableSize(window.handle, &width, &height) || width < 1 || height < 1) return true;
  if (width == screen.back->width && height == screen.back->height) return true;
  return setDisplayMode(kDesktopDisplayMode);
}

MainLoop::Outcome MainLoop::frame() {
  // Alt+Enter, and the desktop mode following the window, before anything
  // is drawn into the back surface they may replace.
  if (window.takeFullscreenToggle()) window.setFullscreen(!window.fullscreen);
  if (!followWindowSize()) return Outcome::modeRefused;
  screen.back->clear(0);
  input.poll();

  // Held keys, in this order; a held key adds its step once per frame.
  if (window.keyDown[VK_LEFT]) game.addStrafe(-1);
  if (window.keyDown[VK_RIGHT]) game.addStrafe(+1);
  if (window.keyDown[VK_UP]) game.addForward(+1);
  if (window.keyDown[VK_DOWN]) game.addForward(-1);
  if (window.keyDown[VK_HOME]) game.addClimb(+1);
  if (window.keyDown[VK_END]) game.addClimb(-1);
  // Motion to the right turns towards decreasing heading.
  game.addTurn(-input.mouseDeltaX());

  game.helpDirty = false;
  if (!applyKeyCommand(window.takeKey())) return Outcome::modeRefused;

  game.update();
  game.renderFrame();
  screen.present(!flipMode);
  // A flip already waits for the display; a copy may be held to the limit.
  const int64_t rest = limiter.sleepAfterFrame(platform::realClockNanoseconds(), flipMode ? 0 : fpsLimit);
  if (rest > 0) {
    platform::sleepNanoseconds(rest);
  } else {
    platform::yieldTimeSlice();
  }
  return Outcome::running;
}

MainLoop::Outcome MainLoop::pass() {
  if (window.handle == nullptr) return Outcome::ended;
  if (window.active) {
    const Outcome outcome = frame();
    if (outcome != Outcome::running) return outcome;
  } else {
    // The step is not used: the reference moves to now, so the first frame
    // after reactivation measures only from the last wait.
    game.measureTimeStep();
    platform::waitMessage();
  }
  platform::drainMessages();
  if (escapeSeen()) return Outcome::ended;
  return Outcome::running;
}

MainLoop::Outcome MainLoop::run() {
  if (escapeSeen()) return Outcome::ended;
  Outcome outcome;
  do {
    outcome = pass();
  } while (outcome == Outcome::running);
  return outcome;
}
