// The process entry: reads the command line, answers --help and --version,
// refuses a bad command line before any window opens, chooses the folder the
// textures are read from, and otherwise runs the program. Built twice:
// vantorel with the SDL back end, which hands --headless over to its sibling
// vantorel-headless, built with the headless back end (one executable cannot
// hold both).
#include <cstdio>
#include <string>

#include "app/data_folder.h"
#include "app/demo_run.h"
#include "app/entry.h"
#include "app/options.h"
#include "lib/cli/command_line.h"
#include "lib/platform/i_executable.h"
#include "lib/platform/i_window.h"

#ifndef VANTOREL_HEADLESS_PROGRAM
#define VANTOREL_HEADLESS_PROGRAM 0
#endif

#if VANTOREL_HEADLESS_PROGRAM
#include "lib/platform/headless/headless_display.h"
#endif

int main(int argc, char** argv) {
  const Executable executable = VANTOREL_HEADLESS_PROGRAM ? Executable::headless : Executable::window;
  ProgramOptions options;
  std::string problem;
  if (!parseProgramOptions(argc, argv, options, problem)) return cli::refuse(programName(executable), problem);
  if (options.help || options.version) {
    ProgramOptions unused;
    const cli::Outcome outcome = options.help ? cli::Outcome::help : cli::Outcome::version;
    return cli::answer(programCommandLine(unused, executable), outcome, problem);
  }
  if (VANTOREL_HEADLESS_PROGRAM && !options.headless) {
    std::fprintf(stderr, "vantorel: this program runs only '--timedemo FILE --headless'\n");
    return 2;
  }
  if (!VANTOREL_HEADLESS_PROGRAM && options.headless) {
    platform::runSiblingProgram("vantorel-headless", argv);
    std::fprintf(stderr, "vantorel: cannot start vantorel-headless beside this program\n");
    return 1;
  }
  platform::setErrorLineProgram(VANTOREL_HEADLESS_PROGRAM ? "vantorel-headless" : "vantorel");
  if (!options.timedemoFile.empty() && !options.headless) {
    setNoWindowHint("add '--headless' to time the demo without a display");
  }
  useDataFolder(options.dataFolder);
#if VANTOREL_HEADLESS_PROGRAM
  // The frames are shown from three frames of the back end's memory, and a
  // present by copy turns to the next, as the window on X11 shows them: a
  // timedemo times the frame the walk draws, not a copy no display makes.
  platform::headless::setShownFrames(3);
  platform::headless::setPresentCopyBySwap(true);
#endif
  return runProgram(options);
}
