// vantorel-demo-variant IN OUT --size WxH --present copy|flip: the same walk
// held at one display mode and one way of presenting: the start state takes
// the size and the presentation, and the key messages that would change
// either (F1 to F4, F11, F12, S) are left out. The camera still follows the
// recorded inputs; the turn per mouse count depends on the width, so the path
// is that of the walk at this size.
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

namespace {

bool changesModeOrPresentation(const demo::DemoMessage& message) {
  if (message.message == platform::WM_ACTIVATE) return false;
  const uint32_t key = message.wParam;
  return key == 'S' || (key >= platform::VK_F1 && key <= platform::VK_F1 + 3) || key == platform::VK_F11 ||
         key == platform::VK_F12;
}

// One of the display modes a demo may be recorded at.
cli::Setter displayMode(int& width, int& height) {
  return [&width, &height](const char* value, std::string& reason) {
    int w = 0, h = 0;
    if (!cli::readSize(value, 1, 16384, w, h) || !demo::isDemoDisplayMode(w, h)) {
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
  std::vector<std::string> files;
  const cli::CommandLine line{
      "vantorel-demo-variant",
      "Writes the demo IN to OUT held at one display mode and one way of presenting: the key\n"
      "messages that would change either are left out.\n",
      {
          {"--size", "WxH", "one of the walk's six display modes (320x240 to 1280x960)",
           displayMode(width, height), true},
          {"--present", "copy|flip", "how the frame reaches the screen", cli::choice(present, {"copy", "flip"}), true},
      },
      {"IN OUT", 2, 2, "needs the demo IN and the file OUT", &files}};
  std::string problem;
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);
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
  start.flipMode = present == 1;
  demo::DemoWriter writer;
  if (!writer.open(out, start)) {
    std::fprintf(stderr, "vantorel-demo-variant: %s\n", errorSink.lastMessage());
    return 1;
  }
  demo::DemoMessage kept[demo::kMaxMessagesPerFrame];
  for (const demo::DemoFrame& frame : walk.frames) {
    size_t count = 0;
    for (uint32_t i = 0; i < frame.messageCount; ++i) {
      const demo::DemoMessage& message = walk.messages[frame.firstMessage + i];
      if (!changesModeOrPresentation(message)) kept[count++] = message;
    }
    if (!writer.addFrame(frame.stepNanoseconds, frame.mouseX, kept, count)) {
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
