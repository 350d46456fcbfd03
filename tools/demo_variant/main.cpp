// vantorel-demo-variant IN OUT --size WxH --present copy|flip: the same walk
// held at one display mode and one way of presenting: the start state takes
// the size and the presentation, and the key messages that would change
// either (F1 to F4, F11, F12, S) are left out. The camera still follows the
// recorded inputs; the turn per mouse count depends on the width, so the path
// is that of the walk at this size.
#include <cstdio>
#include <cstring>
#include <string>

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

int usage() {
  std::fprintf(stderr, "usage: vantorel-demo-variant IN OUT --size WxH --present copy|flip\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7 || std::strcmp(argv[3], "--size") != 0 || std::strcmp(argv[5], "--present") != 0) return usage();
  int width = 0;
  int height = 0;
  if (std::sscanf(argv[4], "%dx%d", &width, &height) != 2 || !demo::isDemoDisplayMode(width, height)) {
    std::fprintf(stderr, "vantorel-demo-variant: %s is not one of the six display modes\n", argv[4]);
    return 2;
  }
  const std::string present = argv[6];
  if (present != "copy" && present != "flip") return usage();

  demo::Demo walk;
  if (!demo::readDemoFile(argv[1], walk)) {
    std::fprintf(stderr, "vantorel-demo-variant: %s\n", errorSink.lastMessage());
    return 1;
  }
  demo::DemoStart start = walk.start;
  start.width = width;
  start.height = height;
  start.flipMode = present == "flip";
  demo::DemoWriter writer;
  if (!writer.open(argv[2], start)) {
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
