// The player: the start state, the recorded inputs fed at each drain, the
// pacing, and the frame-time statistics of a timedemo.
#include "app/demo_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/main_loop.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_gamepad.h"
#include "lib/platform/keymap.h"
#include "render/frame_pool.h"
#include "render/vector_path.h"
#include "world/game.h"

DemoPlayer::~DemoPlayer() { stopListening(); }

void DemoPlayer::beforeGame() {
  resetUnfixedState();
  platform::useFakeClock(true);
  platform::setFakeClockNanoseconds(demo.start.clockStart);
}

bool DemoPlayer::beforeLoop(MainLoop& loop) {
  if (!applyStartState(demo.start, loop)) {
    startRefused = true;
    return false;
  }
  // The level the walk started on, from the demo: no file is read.
  if (demo.startLevel >= 0) {
    std::string fault;
    if (!putDemoLevel(demo.levels[static_cast<size_t>(demo.startLevel)], name + " (start level)", loop.game, fault)) {
      errorSink.report("%s", fault.c_str());
      startRefused = true;
      return false;
    }
  }
  loop.levels = this;

  recordedSize = demo.start.desktopMode ? demo::DesktopSize{demo.start.width, demo.start.height} : demo::DesktopSize{};
  loop.desktopSizes = this;
  // Timed, the passes measure the drawing: a yield after each would give
  // the processor to whatever else runs and snap the frames to the
  // scheduler's tick.
  loop.yieldEachFrame = paced;
  loop.paceDrawingThreads = paced;
  passNanoseconds.assign(demo.frames.size(), 0);
  played = 0;
  game = &loop.game;
  pathHash = 14695981039346656037ull;
  // The recorded pad stands in for the real ones, at rest until the first
  // pad record (always, in a demo of the first version).
  padNow = platform::GamepadState{};
  platform::injectGamepadState(padNow);
  platform::setUserInputReplaced(true);
  platform::setWaitsReturnAtOnce(true);
  platform::setDrainListener(&DemoPlayer::onDrain, this);
  listening = true;
  clockAtLoop = platform::fakeClockNanoseconds();
  realStart = platform::realClockNanoseconds();
  realLast = realStart;
  pacingStart = realStart;
  preparePass();
  return true;
}

// Before pass `played`: its clock advance and mouse motion, after waiting
// for its time when paced. With every pass played, the loop is told to end
// as Escape would.
void DemoPlayer::preparePass() {
  if (played >= demo.frames.size()) {
    window.keyDown[platform::VK_ESCAPE] = true;
    return;
  }
  const demo::DemoFrame& frame = demo.frames[played];
  // The drain that just ended may have ended the loop (Escape, the window
  // gone): the loop sees that next, and there is no pass to wait for.
  const bool loopEnds = window.handle == nullptr || window.keyDown[platform::VK_ESCAPE] || window.escapePressed;
  if (paced && !loopEnds) {
    // Waited in the message queue, so that a long recorded pause still ends
    // at once for Escape, a close or a quit: what ends the wait early is
    // delivered by the next drain, after the pass, and the clock and the
    // pictures stay those of the recording.
    // The rest of a wait cut short is left out of every later pass's time too.
    const int64_t due = pacingStart + (platform::fakeClockNanoseconds() + frame.stepNanoseconds - clockAtLoop);
    if (!platform::waitMessageUntil(due)) pacingStart -= due - platform::realClockNanoseconds();
  }
  platform::advanceFakeClockNanoseconds(frame.stepNanoseconds);
  if (frame.mouseX != 0) platform::injectMouseMotion(frame.mouseX, 0);
  if (frame.padChange >= 0) padNow = demo.pads[static_cast<size_t>(frame.padChange)];
  if (frame.padChange >= 0 || frame.padPresses != 0) {
    // The presses are for this pass's read alone; the state lasts.
    platform::GamepadState state = padNow;
    state.pressed = frame.padPresses;
    platform::injectGamepadState(state);
  }
  if (frame.sizeChange >= 0) recordedSize = demo.sizes[static_cast<size_t>(frame.sizeChange)];
  passLevel = frame.levelChange;
}

bool DemoPlayer::update(Game& game) {
  if (passLevel < 0) return false;
  const int32_t index = passLevel;
  passLevel = -1;
  std::string fault;
  // A level the walk took is one the reader took: a fault here is a damaged
  // demo, told as such; the walk goes on as it would have on a faulty save.
  if (!putDemoLevel(demo.levels[static_cast<size_t>(index)], name + " (level " + std::to_string(index) + ")", game,
                    fault)) {
    std::fprintf(stderr, "vantorel: %s\n", fault.c_str());
    return false;
  }
  return true;
}

bool DemoPlayer::desktopSize(int& width, int& height) {
  if (recordedSize.none()) return false;
  width = recordedSize.width;
  height = recordedSize.height;
  return true;
}

void DemoPlayer::onDrain(void* self, platform::DrainPhase phase) {
  auto* player = static_cast<DemoPlayer*>(self);
  if (player->played >= player->demo.frames.size()) return;
  if (phase == platform::DrainPhase::kBefore) {
    // Posted now, these are delivered by this very drain, ahead of anything
    // the system still sends.
    const demo::DemoFrame& frame = player->demo.frames[player->played];
    for (uint32_t i = 0; i < frame.messageCount; ++i) {
      const demo::DemoMessage& message = player->demo.messages[frame.firstMessage + i];
      platform::postMessage(window.handle, message.message, message.wParam,
                            static_cast<platform::MessageLong>(static_cast<int32_t>(message.lParam)));
    }
    return;
  }
  const int64_t now = platform::realClockNanoseconds();
  player->passNanoseconds[player->played] = now - player->realLast;
  player->realLast = now;
  player->foldCamera();
  ++player->played;
  player->preparePass();
}

void DemoPlayer::foldCamera() {
  if (game == nullptr) return;
  const float place[3] = {game->posX, game->posY, game->heading};
  unsigned char bytes[sizeof place];
  std::memcpy(bytes, place, sizeof place);
  for (unsigned char byte : bytes) pathHash = (pathHash ^ byte) * 1099511628211ull;
}

void DemoPlayer::stopListening() {
  if (!listening) return;
  platform::setDrainListener(nullptr, nullptr);
  platform::injectGamepadState(platform::GamepadState{});
  platform::setUserInputReplaced(false);
  platform::setWaitsReturnAtOnce(false);
  listening = false;
}

void DemoPlayer::afterLoop(MainLoop& loop) {
  loop.desktopSizes = nullptr;
  if (loop.levels == this) loop.levels = nullptr;
  loop.yieldEachFrame = true;
  loop.paceDrawingThreads = true;
  foldCamera();
  game = nullptr;
  stopListening();
}

DemoTiming DemoPlayer::timing() {
  std::vector<int64_t> passes(passNanoseconds.begin(), passNanoseconds.begin() + played);
  DemoTiming result = timingOf(passes);
  result.seconds = static_cast<double>(realLast - realStart) / 1e9;
  result.threads = render::drawingThreads();
  result.vectorPath = render::vectorPathName(render::vectorPath());
  result.cameraPath = pathHash;
  return result;
}

DemoTiming timingOf(std::vector<int64_t>& passNanoseconds) {
  DemoTiming timing;
  timing.frames = static_cast<uint32_t>(passNanoseconds.size());
  if (passNanoseconds.empty()) return timing;
  std::sort(passNanoseconds.begin(), passNanoseconds.end());
  int64_t total = 0;
  for (int64_t pass : passNanoseconds) total += pass;
  const size_t n = passNanoseconds.size();
  // Nearest rank: the smallest value with at least p of the values at or below it.
  const auto rank = [&](double p) {
    size_t index = static_cast<size_t>(std::ceil(p * static_cast<double>(n)));
    index = std::clamp<size_t>(index, 1, n);
    return static_cast<double>(passNanoseconds[index - 1]) / 1e6;
  };
  timing.seconds = static_cast<double>(total) / 1e9;
  timing.minimumMs = static_cast<double>(passNanoseconds.front()) / 1e6;
  timing.medianMs = rank(0.5);
  timing.percentile99Ms = rank(0.99);
  timing.maximumMs = static_cast<double>(passNanoseconds.back()) / 1e6;
  return timing;
}

std::string timingSummary(const std::string& path, const DemoTiming& timing) {
  char line[512];
  std::snprintf(line, sizeof line,
                "timedemo %s: %u frames, %.3f seconds, %.1f FPS; frame time ms: min %.3f, median %.3f, "
                "99th percentile %.3f, max %.3f; %d %s, %s; camera path %016llx\n",
                path.c_str(), timing.frames, timing.seconds, timing.framesPerSecond(), timing.minimumMs,
                timing.medianMs, timing.percentile99Ms, timing.maximumMs, timing.threads,
                timing.threads == 1 ? "thread" : "threads", timing.vectorPath,
                static_cast<unsigned long long>(timing.cameraPath));
  return line;
}
