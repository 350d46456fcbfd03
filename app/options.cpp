// The option table of vantorel and its parser.
#include "app/options.h"

#include <cstring>

#ifndef VANTOREL_VERSION
#define VANTOREL_VERSION "0"
#endif

const OptionSpec kProgramOptions[] = {
    {"--record", "FILE", "record the walk into the demo FILE"},
    {"--play", "FILE", "play the demo FILE back in the window"},
    {"--timedemo", "FILE", "play the demo FILE as fast as possible and print its timing"},
    {"--headless", nullptr, "with --timedemo: draw into memory, open no window"},
    {"--data", "DIR", "load the textures from DIR"},
    {"--help", nullptr, "print this help and exit"},
    {"--version", nullptr, "print the version and exit"},
};
const int kProgramOptionCount = static_cast<int>(sizeof kProgramOptions / sizeof kProgramOptions[0]);

namespace {

const OptionSpec* findOption(const char* name) {
  for (const OptionSpec& spec : kProgramOptions) {
    if (std::strcmp(spec.name, name) == 0) return &spec;
  }
  return nullptr;
}

// Where the parsed value or flag of an option goes.
void store(ProgramOptions& options, const char* name, const char* value) {
  const std::string option = name;
  if (option == "--record") options.recordFile = value;
  else if (option == "--play") options.playFile = value;
  else if (option == "--timedemo") options.timedemoFile = value;
  else if (option == "--data") options.dataFolder = value;
  else if (option == "--headless") options.headless = true;
  else if (option == "--help") options.help = true;
  else if (option == "--version") options.version = true;
}

}  // namespace

bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem) {
  options = ProgramOptions{};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const OptionSpec* spec = findOption(argument);
    if (spec == nullptr) {
      problem = argument[0] == '-' ? std::string("unknown option '") + argument + "'"
                                   : std::string("unexpected argument '") + argument + "'";
      return false;
    }
    const char* value = "";
    if (spec->valueName != nullptr) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        problem = std::string("option '") + spec->name + "' needs a value (" + spec->valueName + ")";
        return false;
      }
      value = argv[++i];
    }
    store(options, spec->name, value);
  }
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

std::string programUsage() {
  std::string text = "usage: vantorel [OPTION]...\n"
                     "A first-person walk through a small walled level.\n\n";
  for (const OptionSpec& spec : kProgramOptions) {
    std::string left = std::string("  ") + spec.name;
    if (spec.valueName != nullptr) left += std::string(" ") + spec.valueName;
    if (left.size() < 22) left.resize(22, ' ');
    else left += "  ";
    text += left + spec.help + "\n";
  }
  return text;
}

std::string programVersion() { return std::string("vantorel ") + VANTOREL_VERSION + "\n"; }
