// The recorder: the start state after the game is made, then one frame per
// drain; a write that fails is shown on standard error at once.
#include "app/demo_recorder.h"

#include <algorithm>
#include <cstdio>

#include "app/globals.h"
#include "app/main_loop.h"
#include "app/walk_level.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_clock.h"

DemoRecorder::~DemoRecorder() { stopListening(); }

bool DemoRecorder::open() { return writer.open(path.c_str(), demo::DemoStart{}); }

void DemoRecorder::beforeGame() {
  resetUnfixedState();
  platform::useFakeClock(true);
  if (followRealClock) platform::setFakeClockNanoseconds(platform::realClockNanoseconds());
  start.clockStart = platform::fakeClockNanoseconds();
}

bool DemoRecorder::beforeLoop(MainLoop& loop) {
  // A walk that starts in the desktop mode took the window's size before
  // the recorder stood in: taken again, within the sides a demo holds.
  loop.desktopSizes = this;
  if (!loop.followWindowSize()) {
    loop.desktopSizes = nullptr;
    return false;
  }
  passSizeRead = false;
  const int64_t clockStart = start.clockStart;
  start = startStateOf(loop);
  takenSize = start.desktopMode ? demo::DesktopSize{start.width, start.height} : demo::DesktopSize{};
  start.clockStart = clockStart;
  demo::DemoLevel startLevel;
  const bool onALevel = demoLevelOf(loop.game, false, startLevel);
  if (!writer.rewriteStart(start, onALevel ? &startLevel : nullptr)) {
    loop.desktopSizes = nullptr;
    writeFailed = true;
    return false;
  }
  // The keys of actions the demo cannot hold come back when the walk ends,
  // so that the settings it saves keep them.
  outsideDemo = outsideDemoOf(loop);
  putControls(start, loop);
  started = true;
  if (followRealClock) platform::setFakeClockNanoseconds(platform::realClockNanoseconds());
  lastClock = platform::fakeClockNanoseconds();
  pendingStep = lastClock - start.clockStart;
  messages.reserve(64);
  platform::setMessageWatcher(&DemoRecorder::onMessage, this);
  platform::setDrainListener(&DemoRecorder::onDrain, this);
  listening = true;
  this->loop = &loop;
  passLevelPut = false;
  if (loop.liveLevels != nullptr) {
    loop.liveLevels->onLevelPut = [this](const Game& game, bool keepCamera) {
      // Two in one pass (a drop and a save): the one in place at its end.
      passLevelPut = demoLevelOf(game, keepCamera, passLevel);
    };
  }
  return true;
}

void DemoRecorder::onMessage(void* self, uint32_t message, platform::MessageParam wParam, platform::MessageLong lParam) {
  auto* recorder = static_cast<DemoRecorder*>(self);
  if (!demo::isDemoMessage(message)) return;
  // Key codes beyond the key table change nothing the loop reads.
  if (message != platform::WM_ACTIVATE && wParam > 255) return;
  recorder->messages.push_back(demo::DemoMessage{message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)});
}

void DemoRecorder::onDrain(void* self, platform::DrainPhase phase) {
  auto* recorder = static_cast<DemoRecorder*>(self);
  if (phase == platform::DrainPhase::kBefore) {
    // The window's state has not changed since the pass began: it drew a
    // frame (and read the mouse) exactly when it is active.
    recorder->passMouse = window.active ? input.mouseDeltaX() : 0;
    // The pads as the pass read them; a pass without a frame read nothing,
    // and the state stays the one read last, without its presses, which
    // belonged to that read.
    recorder->passPad = input.padState();
    if (!window.active) recorder->passPad.pressed = 0;
    return;
  }
  if (!recorder->writeFailed &&
      !recorder->writer.addFrame(recorder->pendingStep, recorder->passMouse, recorder->messages.data(),
                                 recorder->messages.size(), recorder->passPad, recorder->takenSize,
                                 recorder->passLevelPut ? &recorder->passLevel : nullptr)) {
    // The walk goes on; the user learns now that it is no longer recorded.
    recorder->writeFailed = true;
    std::fprintf(stderr, "vantorel: %s\n", errorSink.lastMessage());
    std::fflush(stderr);
  }
  recorder->messages.clear();
  recorder->passLevelPut = false;
  recorder->passSizeRead = false;
  if (recorder->followRealClock) platform::setFakeClockNanoseconds(platform::realClockNanoseconds());
  const int64_t now = platform::fakeClockNanoseconds();
  recorder->pendingStep = now - recorder->lastClock;
  recorder->lastClock = now;
}

void DemoRecorder::stopListening() {
  if (!listening) return;
  if (loop != nullptr && loop->liveLevels != nullptr) loop->liveLevels->onLevelPut = nullptr;
  loop = nullptr;
  platform::setMessageWatcher(nullptr, nullptr);
  platform::setDrainListener(nullptr, nullptr);
  listening = false;
}

bool DemoRecorder::desktopSize(int& width, int& height) {
  // Once per pass, so that every taking within a pass is of one size, the
  // one its record holds.
  if (!passSizeRead) {
    int w = 0;
    int h = 0;
    if (!platform::windowDrawableSize(window.handle, &w, &h)) return false;
    passSize = {std::clamp(w, demo::kMinDesktopSide, demo::kMaxDesktopSide),
                std::clamp(h, demo::kMinDesktopSide, demo::kMaxDesktopSide)};
    passSizeRead = true;
  }
  width = passSize.width;
  height = passSize.height;
  takenSize = passSize;
  return true;
}

void DemoRecorder::afterLoop(MainLoop& loop) {
  loop.desktopSizes = nullptr;
  stopListening();
  if (started) {
    placeFailed = !writer.close();
    restoreOutsideDemo(outsideDemo, loop);
  } else {
    writer.discard();
  }
}
