// The fuzz target of the demo reader: any bytes are either refused with a
// description, or read into a demo (of either version) whose every field is
// within the limits the player relies on. Anything else aborts so that the fuzzer notices.
// Built with libFuzzer by run_demo_fuzz.sh, and linked into the replay
// driver that the ordinary test build runs over the saved demo corpus.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/demo/demo_reader.h"
#include "lib/platform/i_window.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "demo fuzz target: %s\n", what);
  std::abort();
}

void check(const demo::Demo& read) {
  std::string problem;
  if (!demo::checkStartMode(read.start, problem)) fail("a start display mode out of range");
  if (!read.start.desktopMode && !demo::isDemoDisplayMode(read.start.width, read.start.height)) {
    fail("a display mode outside the six");
  }
  for (const demo::StartSetting& setting : demo::kStartSettings) {
    const int32_t value = read.start.*setting.member;
    if (value < 0 || value > setting.limit) fail("a setting out of range");
  }
  if (read.start.version < 1 || read.start.version > demo::kDemoVersion) fail("an unknown version");
  if (!demo::checkControls(read.start, problem)) fail("controls out of range");
  if (read.start.version == 1 && read.start.keys != demo::defaultDemoKeys()) fail("keys in a first-version demo");
  if (read.frames.size() + read.messages.size() + read.pads.size() + read.sizes.size() > demo::kMaxRecords) {
    fail("beyond the limit");
  }
  if (read.start.version == 1 && !read.pads.empty()) fail("a pad in a first-version demo");
  if (read.start.version == 1 && (read.start.desktopMode || !read.sizes.empty())) {
    fail("the desktop mode in a first-version demo");
  }
  size_t next = 0;
  size_t nextPad = 0;
  size_t nextSize = 0;
  for (const demo::DemoFrame& frame : read.frames) {
    if (frame.stepNanoseconds < 0 || frame.stepNanoseconds > demo::kMaxStepNanoseconds) fail("a bad time step");
    if (std::abs(static_cast<int64_t>(frame.mouseX)) > demo::kMaxMouseMotion) fail("mouse motion out of range");
    if (frame.firstMessage != next) fail("messages out of order");
    next += frame.messageCount;
    if (frame.padChange >= 0 && static_cast<size_t>(frame.padChange) != nextPad++) fail("pad states out of order");
    if (frame.sizeChange >= 0 && static_cast<size_t>(frame.sizeChange) != nextSize++) fail("sizes out of order");
    if (frame.padPresses != 0) {
      if (read.start.version < 3) fail("pad presses before the third version");
      if (!demo::checkPadPresses(frame.padPresses, problem)) fail("pad presses out of range");
    }
  }
  if (nextSize != read.sizes.size()) fail("sizes not accounted for");
  // Levels: the start level first, then each frame's in order; every one a
  // level block can hold, and none before the third version.
  size_t nextLevel = read.startLevel >= 0 ? 1 : 0;
  if (read.startLevel > 0) fail("the start level is not the first");
  for (const demo::DemoFrame& frame : read.frames) {
    if (frame.levelChange >= 0 && static_cast<size_t>(frame.levelChange) != nextLevel++) fail("levels out of order");
  }
  if (nextLevel != read.levels.size()) fail("levels not accounted for");
  if (read.start.version < 3 && !read.levels.empty()) fail("a level before the third version");
  for (const demo::DemoLevel& level : read.levels) {
    if (!demo::checkLevel(level, problem)) fail("a level out of range");
  }
  if (!demo::checkFov(read.start.fieldOfView(), problem)) fail("a field of view out of range");
  for (const demo::DesktopSize& size : read.sizes) {
    if (!demo::checkDesktopSize(size, problem)) fail("a desktop size out of range");
  }
  if (next != read.messages.size()) fail("messages not accounted for");
  if (nextPad != read.pads.size()) fail("pad states not accounted for");
  for (const platform::GamepadState& pad : read.pads) {
    if (!demo::checkPadState(pad, problem)) fail("a pad state out of range");
  }
  for (const demo::DemoMessage& message : read.messages) {
    if (!demo::isDemoMessage(message.message)) fail("an unknown message");
    if (message.message != platform::WM_ACTIVATE && message.wParam > 255) fail("a key code above 255");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  demo::Demo read;
  std::string problem;
  if (demo::parseDemo(data, size, read, problem)) {
    check(read);
  } else if (problem.empty() || problem.find('\n') != std::string::npos) {
    fail("a refusal without a one-line description");
  }
  return 0;
}
