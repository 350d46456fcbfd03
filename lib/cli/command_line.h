// The command line of every program of the project, described by one table:
// each option with its value name, its help text and the setter that parses,
// range-checks and stores its value. The parser and the usage text are both
// made from that table, so they cannot drift apart. Every program answers
// --help and --version (added here, not listed in the tables), accepts
// "--name=value" wherever "--name value" is accepted, and treats every word
// after "--" as an operand.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli {

// Parses one value (nullptr for a flag) and stores it; on a bad value it
// stores nothing, returns false and says why in reason (a short phrase such
// as "not a whole number from 0 to 2").
using Setter = std::function<bool(const char* value, std::string& reason)>;

struct Option {
  const char* name;       // "--size"
  const char* valueName;  // "WxH"; nullptr for a flag
  const char* help;       // the usage text; each '\n' starts an indented continuation line
  Setter set;
  bool required = false;  // a command line without it is refused
};

// The words of the command line that are not options (files, folders).
struct Operands {
  const char* synopsis = nullptr;        // "[DIR]", "FILE...", "IN OUT"; nullptr: the program takes none
  int least = 0;                         // fewer are refused with `missing`
  int most = 0;                          // -1: no limit; one more is an unexpected argument
  const char* missing = nullptr;         // the problem when fewer than `least` are given
  std::vector<std::string>* into = nullptr;  // where they go, in order
};

struct CommandLine {
  const char* program;  // "vantorel-shot": the first word of the usage and of the version line
  const char* about;    // what the program does, lines ending in '\n'; may be empty
  std::vector<Option> options;
  Operands operands;
  const char* epilogue = "";  // after the options in the usage (exit statuses, defaults)
};

enum class Outcome {
  run,      // every argument was taken
  help,     // --help (or -h) was given: print usage() and stop
  version,  // --version was given: print version() and stop
  refused,  // problem holds one line naming the argument at fault
};

// Reads argv[1..argc-1] left to right through the table. The first of --help,
// --version or a fault ends the parse; options before it have been stored.
Outcome parse(const CommandLine& line, int argc, const char* const* argv, std::string& problem);

// "usage: PROGRAM SYNOPSIS\n", the about text, one entry per option (and
// --help, --version), the epilogue.
std::string usage(const CommandLine& line);

// "PROGRAM VERSION\n" with the project's version.
std::string version(const char* program);

// What a program's main does with an outcome it does not run on: the usage or
// the version on stdout (status 0, or 1 when stdout cannot be written), a
// refusal as "PROGRAM: PROBLEM (see --help)" on stderr (status 2).
int answer(const CommandLine& line, Outcome outcome, const std::string& problem);
int refuse(const char* program, const std::string& problem);

}  // namespace cli
