// The command line of vantorel and vantorel-headless: one option table
// (lib/cli), each entry with its value, help text and setter, parsed once at
// start. The usage text is made from the same table, so the help output
// cannot drift from what the parser accepts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lib/cli/command_line.h"
#include "lib/settings/setting.h"

struct ProgramOptions {
  std::string recordFile;    // --record FILE: write a demo of this walk
  std::string playFile;      // --play FILE: show a demo in the window
  std::string timedemoFile;  // --timedemo FILE: play a demo as fast as possible and time it
  std::string dataFolder;    // --data DIR: where the four textures are
  std::string levelFile;     // --level FILE, or a bare FILE.level: the level to walk
  std::vector<std::string> operands;  // the words that are not options
  bool headless = false;     // --headless: with --timedemo, no window
  bool help = false;         // --help: print the usage and stop
  bool version = false;      // --version: print the version and stop
  std::string configFile;    // --config FILE: the settings file instead of the user's own
  bool noConfig = false;     // --no-config: read and write no settings file
  // Settings given on the command line (--window, --fullscreen, --mode,
  // --fps-limit, --threads), in their order: the entry of kWalkSettings and its value.
  // They hold for this run; the file keeps its own values unless the user
  // changes them during the walk.
  std::vector<std::pair<int, settings::SettingValue>> settingOverrides;
};

// Which of the two executables reads the command line; each names itself.
enum class Executable { window, headless };

const char* programName(Executable executable);

// The option table, its setters bound to options.
cli::CommandLine programCommandLine(ProgramOptions& options, Executable executable = Executable::window);

// Reads argv[1..argc-1] into options, starting from the defaults. False with a
// one-line description of the first problem (it names the option or argument
// at fault).
bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem);

// The usage text: a synopsis and one entry per option, each line ending in '\n'.
std::string programUsage(Executable executable = Executable::window);

// "vantorel VERSION\n" (or "vantorel-headless VERSION\n").
std::string programVersion(Executable executable = Executable::window);
