// The main loop and its commands.
#include "app/main_loop.h"

#include <string>

#include "app/desktop_size_source.h"
#include "app/globals.h"
#include "app/notices.h"
#include "app/screenshot.h"
#include "app/walk_level.h"
#include "lib/display/surface.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_gamepad.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/i_thread.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/walk/display_modes.h"
#include "lib/walk/ranges.h"
#include "render/frame_pool.h"
#include "world/game.h"

namespace {

// Cycles value through 0 .. count - 1.
void cycle(int32_t& value, int32_t count) {
  value += 1;
  if (value >= count) value = 0;
}

// The key is held now, or went down during a drain even though its key-up
// came in the same drain (the window keeps that for Escape only).
bool held(uint32_t key) { return key < 256 && window.keyDown[key]; }

}  // namespace

MainLoop::MainLoop(Game& game) : game(game) {
  game.helpKeys = &bindings;
  // A new walk shows no notice of an earlier one.
  notices().clear();
}

MainLoop::~MainLoop() { render::framePool().setParticipantCap(render::FramePool::kMaxThreads); }

bool MainLoop::leaveSeen() const {
  // Escape always leaves, whatever the bindings say.
  return held(platform::VK_ESCAPE) || window.escapePressed || leaveRequested || held(bindings.key(Action::leave)) ||
         pad.leaveHeld();
}

bool MainLoop::applyKeyCommand(int32_t key) {
  Action action;
  if (key < 0 || !bindings.actionOf(static_cast<uint32_t>(key), action)) return true;  // no command
  // Escape leaves through its held flag and its tap, seen after each drain,
  // never as a command.
  if (action == Action::leave && key == platform::VK_ESCAPE) return true;
  return applyCommand(action);
}

bool MainLoop::applyCommand(Action action) {
  switch (action) {
    case Action::banded: game.extraBuffering = !game.extraBuffering; break;
    case Action::smooth: game.smoothMotion = !game.smoothMotion; break;
    case Action::help: cycle(game.helpVisible, 2); break;
    case Action::bilinear: cycle(game.bilinearMode, walk::kBilinearModeCount); break;
    case Action::mip: cycle(game.mipMode, walk::kMipModeCount); break;
    case Action::present: flipMode = !flipMode; break;
    case Action::collision: cycle(game.collisionEnabled, 2); break;
    case Action::walls: cycle(game.wallsEnabled, 2); break;
    case Action::hud: game.hudHidden = !game.hudHidden; break;
    case Action::map: game.mapVisible = !game.mapVisible; break;
    case Action::leave:
      // A leave key other than Escape, tapped between two frames.
      leaveRequested = true;
      return true;
    default:
      if (!walk::isModeAction(action)) return true;  // held-key actions and the screenshot are no commands
      if (!setDisplayMode(walk::modeOfAction(action))) return false;
      break;
  }
  game.helpDirty = true;
  return true;
}

void MainLoop::notePads() {
  const int pads = platform::gamepadCount();
  if (pads == padsSeen) return;
  // The panel names the pad's controls while one is connected.
  if (pads > padsSeen) {
    notices().say(pads == 1 ? "a gamepad was connected" : "a gamepad was connected (" + std::to_string(pads) + " now)");
  } else {
    notices().say(pads == 0 ? "the gamepad was removed" : "a gamepad was removed (" + std::to_string(pads) + " left)");
  }
  padsSeen = pads;
  game.padConnected = pads > 0;
  game.helpDirty = true;
}

bool MainLoop::desktopSize(int& width, int& height) const {
  if (desktopSizes != nullptr && desktopSizes->desktopSize(width, height)) return true;
  return platform::windowDrawableSize(window.handle, &width, &height);
}

bool MainLoop::setDisplayMode(int mode) {
  if (mode < 0 || mode >= walk::kDisplayModeCount) return false;
  int width = walk::kDisplayModes[mode].width;
  int height = walk::kDisplayModes[mode].height;
  if (mode == walk::kDesktopDisplayMode) {
    desktopSize(width, height);
    // A window shrunk to nothing still gets a picture of one pixel.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
  }
  if (!screen.setMode(window.handle, 0, width, height, 32)) return false;
  game.displayMode = mode;
  return true;
}

bool MainLoop::followWindowSize() {
  if (!game.inDesktopMode() || screen.back == nullptr) return true;
  int width = 0;
  int height = 0;
  if (!desktopSize(width, height) || width < 1 || height < 1) return true;
  if (width == screen.back->width && height == screen.back->height) return true;
  return setDisplayMode(walk::kDesktopDisplayMode);
}

MainLoop::Outcome MainLoop::frame() {
  // Alt+Enter, and the desktop mode following the window, before anything
  // is drawn into the back surface they may replace.
  if (window.takeFullscreenToggle()) window.setFullscreen(!window.fullscreen);
  if (!followWindowSize()) return Outcome::modeRefused;
  // No clear of the back surface: the 3D view writes every pixel of it, 0
  // where it shows nothing (Game::renderView).
  // Several pads are taken together through the dead zone the pad uses.
  input.padDeadZone = pad.deadZone;
  input.poll();

  // Held keys, in this order; a held key adds its step once per frame.
  if (held(bindings.key(Action::left))) game.addStrafe(-1);
  if (held(bindings.key(Action::right))) game.addStrafe(+1);
  if (held(bindings.key(Action::forward))) game.addForward(+1);
  if (held(bindings.key(Action::back))) game.addForward(-1);
  if (held(bindings.key(Action::eyeUp))) game.addClimb(+1);
  if (held(bindings.key(Action::eyeDown))) game.addClimb(-1);
  // Motion to the right turns towards decreasing heading.
  game.addTurn(-mouse.counts(input.mouseDeltaX()));
  pad.feed(input.padState(), game, screen.width);

  game.helpDirty = false;
  const bool keyRepeated = window.pendingKeyRepeated;
  const int32_t key = window.takeKey();
  if (!applyKeyCommand(key)) return Outcome::modeRefused;
  // F10, which the system delivers apart from the other keys.
  if (const int32_t systemKey = window.takeSystemKey(); systemKey >= 0 && !applyKeyCommand(systemKey)) {
    return Outcome::modeRefused;
  }
  if (pad.startPressed()) applyCommand(Action::help);
  if (!demoPictures) notePads();

  game.update();
  const int64_t drawStart = platform::realClockNanoseconds();
  game.noticeText = !demoPictures ? notices().shown(drawStart) : nullptr;
  game.renderFrame();
  const int64_t drawing = platform::realClockNanoseconds() - drawStart;
  // The frame as drawn, before it is shown; a held key takes one picture,
  // not one per repeat of the keyboard.
  if (screenshots != nullptr && key >= 0 && !keyRepeated &&
      static_cast<uint32_t>(key) == bindings.key(Action::screenshot)) {
    screenshots->take(*screen.back);
  }
  screen.present(!flipMode);
  // A flip already waits for the display; a copy may be held to the limit.
  const int64_t rest = limiter.sleepAfterFrame(platform::realClockNanoseconds(), flipMode ? 0 : fpsLimit);
  if (rest > 0) {
    platform::sleepNanoseconds(rest);
  } else if (yieldEachFrame || (!flipMode && fpsLimit > 0)) {
    platform::yieldTimeSlice();
  }
  paceThreads(drawStart, drawing);
  return Outcome::running;
}

void MainLoop::paceThreads(int64_t drawStart, int64_t drawing) {
  const bool paced = paceDrawingThreads && (flipMode || fpsLimit > 0);
  const int64_t period = lastDrawStart != 0 ? drawStart - lastDrawStart : 0;
  lastDrawStart = drawStart;
  render::FramePool& pool = render::framePool();
  pool.setParticipantCap(drawingPace.frameDrawn(drawing, period, paced, pool.mostParticipants()));
}

MainLoop::Outcome MainLoop::pass() {
  if (window.handle == nullptr) return Outcome::ended;
  // A new level shows at once, even behind the editor that saved it.
  if (levels != nullptr && levels->update(game) && !window.active) {
    game.renderFrame();
    screen.present(!flipMode);
  }
  if (window.active) {
    const Outcome outcome = frame();
    if (outcome != Outcome::running) return outcome;
  } else {
    // The step is not used: the reference moves to now, so the first frame
    // after reactivation measures only from the last wait.
    game.measureTimeStep();
    if (levels != nullptr && levels->watching()) {
      // Saves of the level file are looked for four times a second.
      platform::waitMessageUntil(platform::realClockNanoseconds() + 250000000);
    } else {
      platform::waitMessage();
    }
  }
  platform::drainMessages();
  if (leaveSeen()) return Outcome::ended;
  return Outcome::running;
}

MainLoop::Outcome MainLoop::run() {
  if (leaveSeen()) return Outcome::ended;
  Outcome outcome;
  do {
    outcome = pass();
  } while (outcome == Outcome::running);
  return outcome;
}
