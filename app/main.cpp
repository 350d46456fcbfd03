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
#include "lib/platform/i_executable.h"
#include "lib/platform/i_window.h"

#ifndef VANTOREL_HEADLESS_PROGRAM
#define VANTOREL_HEADLESS_PROGRAM 0
#endif

int main(int argc, char** argv) {
  ProgramOptions options;
  std::string problem;
  if (!parseProgramOptions(argc, argv, options, problem)) {
    std::fprintf(stderr, "vantorel: %s\n%s", problem.c_str(), programUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(programUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(programVersion().c_str(), stdout);
    return 0;
  }
  if (VANTOREL_HEADLESS_PROGRAM && !options.headless) {
    std::fprintf(stderr, "vantorel: this program runs only '--timedemo FILE --headless'\n%s", programUsage().c_str());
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
  return runProgram(options);
}
