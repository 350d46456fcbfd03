// The option table of vantorel and the rules between its options.
#include "app/options.h"

#include "lib/cli/value_setters.h"
#include "render/frame_pool.h"

const char* programName(Executable executable) {
  return executable == Executable::headless ? "vantorel-headless" : "vantorel";
}

cli::CommandLine programCommandLine(ProgramOptions& o, Executable executable) {
  const char* about = executable == Executable::headless
                          ? "The walk without a window: runs only '--timedemo FILE --headless'.\n"
                          : "A first-person walk through a small walled level.\n";
  return {programName(executable), about,
          {
              {"--record", "FILE", "record the walk into the demo FILE", cli::path(o.recordFile)},
              {"--play", "FILE", "play the demo FILE back in the window", cli::path(o.playFile)},
              {"--timedemo", "FILE", "play the demo FILE as fast as possible and print its timing",
               cli::path(o.timedemoFile)},
              {"--headless", nullptr, "with --timedemo: draw into memory, open no window", cli::flag(o.headless)},
              {"--data", "DIR", "load the textures from DIR", cli::path(o.dataFolder)},
              {"--threads", "N",
               "draw each frame with N threads, 1..64 (default: the usable processors, at most 8)",
               cli::integer(o.threads, 1, render::FramePool::kMaxThreads)},
          },
          {}};
}

bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem) {
  options = ProgramOptions{};
  const cli::Outcome outcome = cli::parse(programCommandLine(options), argc, argv, problem);
  if (outcome == cli::Outcome::refused) return false;
  options.help = outcome == cli::Outcome::help;
  options.version = outcome == cli::Outcome::version;
  if (options.help || options.version) return true;

  const int demoModes = !options.recordFile.empty() + !options.playFile.empty() + !options.timedemoFile.empty();
  if (demoModes > 1) {
    problem = "only one of '--record', '--play' and '--timedemo' may be given";
    return false;
  }
  if (options.headless && options.timedemoFile.empty()) {
    problem = "option '--headless' needs '--timedemo'";
    return false;
  }
  return true;
}

std::string programUsage(Executable executable) {
  ProgramOptions unused;
  return cli::usage(programCommandLine(unused, executable));
}

std::string programVersion(Executable executable) { return cli::version(programName(executable)); }
