// The fuzz target of the demo reader: any bytes are either refused with a
// description, or read into a demo whose every field is within the limits
// the player relies on. Anything else aborts so that the fuzzer notices.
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
  if (!demo::isDemoDisplayMode(read.start.width, read.start.height)) fail("a display mode outside the six");
  for (const demo::StartSetting& setting : demo::kStartSettings) {
    const int32_t value = read.start.*setting.member;
    if (value < 0 || value > setting.limit) fail("a setting out of range");
  }
  if (read.frames.size() > demo::kMaxRecords || read.messages.size() > demo::kMaxRecords) fail("beyond the limit");
  size_t next = 0;
  for (const demo::DemoFrame& frame : read.frames) {
    if (frame.stepNanoseconds < 0 || frame.stepNanoseconds > demo::kMaxStepNanoseconds) fail("a bad time step");
    if (std::abs(static_cast<int64_t>(frame.mouseX)) > demo::kMaxMouseMotion) fail("mouse motion out of range");
    if (frame.firstMessage != next) fail("messages out of order");
    next += frame.messageCount;
  }
  if (next != read.messages.size()) fail("messages not accounted for");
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
