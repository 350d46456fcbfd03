// The command line of vantorel: one table of options (name, value, help),
// parsed once at start. The usage text is made from the same table, so the
// help output cannot drift from what the parser accepts.
#pragma once

#include <string>

struct ProgramOptions {
  std::string recordFile;    // --record FILE: write a demo of this walk
  std::string playFile;      // --play FILE: show a demo in the window
  std::string timedemoFile;  // --timedemo FILE: play a demo as fast as possible and time it
  std::string dataFolder;    // --data DIR: where the four textures are
  bool headless = false;     // --headless: with --timedemo, no window
  bool help = false;         // --help: print the usage and stop
  bool version = false;      // --version: print the version and stop
};

struct OptionSpec {
  const char* name;       // "--record"
  const char* valueName;  // "FILE", or nullptr for a flag
  const char* help;       // one line of the usage
};

// Every option, in the order of the usage text.
extern const OptionSpec kProgramOptions[];
extern const int kProgramOptionCount;

// Reads argv[1..argc-1] into options. False with a one-line description of the
// first problem (it names the option or argument at fault).
bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem);

// The usage text: a synopsis and one line per option, each line ending in '\n'.
std::string programUsage();

// "vantorel VERSION\n".
std::string programVersion();
