// The main loop and its key commands.
#include "app/main_loop.h"

#include "app/globals.h"
#include "lib/display/surface.h"
#include "lib/platform/i_kernel.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "world/game.h"

namespace {

using platform::VK_DOWN;
using platform::VK_END;
using platform::VK_ESCAPE;
using platform::VK_F1;
using platform::VK_F11;
using platform::VK_F12;
using platform::VK_HOME;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_UP;

struct DisplayModeKey {
  int32_t key;
  int width;
  int height;
};

constexpr DisplayModeKey kDisplayModes[] = {
    {VK_F1, 320, 240},      {VK_F1 + 1, 640, 480}, {VK_F1 + 2, 800, 600},
    {VK_F1 + 3, 1024, 768}, {VK_F11, 1152, 864},   {VK_F12, 1280, 960},
};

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
      for (const DisplayModeKey& mode : kDisplayModes) {
        if (mode.key != key) continue;
        if (!screen.setMode(window.handle, 0, mode.width, mode.height, 32)) return false;
        game.helpDirty = true;
        return true;
      }
      return true;  // no command
    }
  }
  game.helpDirty = true;
  return true;
}

MainLoop::Outcome MainLoop::frame() {
  // No clear of the back surface: the 3D view writes every pixel of it, 0
  // where it shows nothing (Game::renderView).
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
  platform::yieldTimeSlice();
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
