// vantorel-demo-variant IN OUT --size WxH [--desktop] --present copy|flip [--frames N]:
// the same walk held at one of the six display modes (or, with --desktop, in
// the desktop mode at any size a demo may hold) and one way of presenting:
// the start state takes the size and the presentation, and the key messages that would
// change either (the walk's keys of the seven modes and of the presentation:
// F1 to F5, F11, F12, S unless it bound others) are left out, and with them
// the desktop mode's sizes. The camera still follows the recorded inputs; the
// turn per mouse count depends on the width, so the path is that of the walk
// at this size. OUT is written in IN's format version, with IN's keys, mouse
// sensitivity, dead zone and pad states; with --frames, only the first N
// frames of the walk.
#include <cstdio>
#include <string>
#include <vector>

#include "lib/cli/command_line.h"
#include "lib/cli/value_setters.h"
#include "lib/demo/demo_reader.h"
#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/walk/display_modes.h"

namespace {

// A key message of the walk's mode actions or of its present action, by the
// keys the demo holds.
bool changesModeOrPresentation(const demo::DemoStart& start, const demo::DemoMessage& message) {
  if (message.message == platform::WM_ACTIVATE) return false;
  for (size_t i = 0; i < demo::kDemoKeyCount; ++i) {
    const walk::Action action = walk::kActions[i].action;
    if ((walk::isModeAction(action) || action == walk::Action::present) && message.wParam == start.keys[i]) return true;
  }
  return false;
}

// A size a demo may be recorded at: one of the display modes, or a desktop
// size (checked once --desktop is known).
cli::Setter displayMode(int& width, int& height) {
  return [&width, &height](const char* value, std::string& reason) {
    int w = 0, h = 0;
    if (!cli::readSize(value, demo::kMinDesktopSide, demo::kMaxDesktopSide, w, h)) {
      reason = "not one of the six display modes";
      return false;
    }
    width = w;
    height = h;
    return true;
  };
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0;
  int height = 0;
  int present = 0;  // copy, flip
  bool desktop = false;
  int frames = 0;  // all
  std::vector<std::string> files;
  const cli::CommandLine line{
      "vantorel-demo-variant",
      "Writes the demo IN to OUT held at one display mode and one way of presenting: the key\n"
      "messages that would change either are left out.\n",
      {
          {"--size", "WxH", "one of the walk's six display modes (320x240 to 1280x960), or with --desktop any size",
           displayMode(width, height), true},
          {"--desktop", nullptr, "the walk in the desktop mode at that size", cli::flag(desktop), false},
          {"--frames", "N", "only the first N frames of the walk", cli::integer(frames, 1, 1 << 23), false},
          {"--present", "copy|flip", "how the frame reaches the screen", cli::choice(present, {"copy", "flip"}), true},
      },
      {"IN OUT", 2, 2, "needs the demo IN and the file OUT", &files}};
  std::string problem;
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);
  if (!desktop && !demo::isDemoDisplayMode(width, height)) {
    std::fprintf(stderr, "vantorel-demo-variant: --size %dx%d: not one of the six display modes\n", width, height);
    return 2;
  }
  const char* in = files[0].c_str();
  const char* out = files[1].c_str();

  demo::Demo walk;
  if (!demo::readDemoFile(in, walk)) {
    std::fprintf(stderr, "vantorel-demo-variant: %s\n", errorSink.lastMessage());
    return 1;
  }
  demo::DemoStart start = walk.start;
  start.width = width;
  start.height = height;
  start.desktopMode = desktop;
  // The first format has no desktop mode: such a walk is written in the
  // second, which every program that knows the desktop mode reads.
  if (desktop && start.version < 2) start.version = 2;
  start.flipMode = present == 1;
  demo::DemoWriter writer;
  if (!writer.open(out, start)) {
    std::fprintf(stderr, "vantorel-demo-variant: %s\n", errorSink.lastMessage());
    return 1;
  }
  demo::DemoMessage kept[demo::kMaxMessagesPerFrame];
  platform::GamepadState pad;
  if (frames > 0 && static_cast<size_t>(frames) < walk.frames.size()) walk.frames.resize(static_cast<size_t>(frames));
  for (const demo::DemoFrame& frame : walk.frames) {
    if (frame.padChange >= 0) pad = walk.pads[static_cast<size_t>(frame.padChange)];
    size_t count = 0;
    for (uint32_t i = 0; i < frame.messageCount; ++i) {
      const demo::DemoMessage& message = walk.messages[frame.firstMessage + i];
      if (!changesModeOrPresentation(walk.start, message)) kept[count++] = message;
    }
    platform::GamepadState read = pad;
    read.pressed = frame.padPresses;
    if (!writer.addFrame(frame.stepNanoseconds, frame.mouseX, kept, count, read)) {
      std::fprintf(stderr, "vantorel-demo-variant: %s\n", errorSink.lastMessage());
      return 1;
    }
  }
  if (!writer.close()) {
    std::fprintf(stderr, "vantorel-demo-variant: %s\n", errorSink.lastMessage());
    return 1;
  }
  return 0;
}
