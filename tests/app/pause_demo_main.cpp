// app_pause_demo OUT SECONDS: writes a short demo whose middle is one long
// time step: the window active, two seconds of turning (the picture changes
// with every pass), then one pass SECONDS after the one before, then Escape. Played paced, the program waits out the long
// step in the message queue, which is what the real-window tests of the
// ways out during a pause need.
#include <cstdio>
#include <cstdlib>

#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  const long seconds = argc == 3 ? std::strtol(argv[2], &end, 10) : 0;
  if (argc != 3 || end == argv[2] || *end != '\0' || seconds < 1 || seconds > 3600) {
    std::fprintf(stderr, "usage: app_pause_demo OUT SECONDS (1 to 3600)\n");
    return 2;
  }
  constexpr int64_t kPassNanoseconds = 16'000'000;
  constexpr int kTurningPasses = 125;
  constexpr int32_t kTurnPerPass = 20;  // mouse counts
  const demo::DemoMessage activation{platform::WM_ACTIVATE, platform::WA_ACTIVE, 0};
  const demo::DemoMessage escape{platform::WM_KEYDOWN, platform::VK_ESCAPE, 1};
  demo::DemoWriter writer;
  bool written = writer.open(argv[1], demo::DemoStart{}) && writer.addFrame(0, 0, &activation, 1);
  for (int i = 0; written && i < kTurningPasses; ++i) written = writer.addFrame(kPassNanoseconds, kTurnPerPass, nullptr, 0);
  written = written && writer.addFrame(int64_t{seconds} * 1'000'000'000, 0, nullptr, 0) &&
            writer.addFrame(kPassNanoseconds, 0, &escape, 1) && writer.close();
  if (!written) {
    std::fprintf(stderr, "app_pause_demo: %s\n", errorSink.lastMessage());
    return 1;
  }
  return 0;
}
