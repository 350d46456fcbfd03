// The option table of vantorel and the rules between its options.
#include "app/options.h"

#include "app/settings_table.h"
#include "lib/cli/value_setters.h"

namespace {

// An option that sets a setting of the table, read as the settings file
// reads it, so that the two accept the same values.
cli::Setter settingOption(ProgramOptions& o, const char* key) {
  return [&o, key](const char* value, std::string& reason) {
    const int entry = walkSettingIndex(key);
    settings::SettingValue parsed;
    if (!settings::parseValue(kWalkSettings[entry].spec, value, parsed, reason)) return false;
    o.settingOverrides.emplace_back(entry, parsed);
    return true;
  };
}

// An option that sets a flag of the table to on or off.
cli::Setter settingFlag(ProgramOptions& o, const char* key, bool on) {
  return [&o, key, on](const char*, std::string&) {
    o.settingOverrides.emplace_back(walkSettingIndex(key), settings::SettingValue{on ? 1 : 0, 0});
    return true;
  };
}

// --window [WxH]: a window, of this size when given.
cli::Setter windowOption(ProgramOptions& o) {
  return [&o](const char* value, std::string& reason) {
    if (value != nullptr && !settingOption(o, "window_size")(value, reason)) return false;
    return settingFlag(o, "fullscreen", false)(nullptr, reason);
  };
}

}  // namespace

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
              {"--level", "FILE",
               "walk the level in FILE (a plain name is also looked for among the installed levels: "
               "--level maze)",
               cli::path(o.levelFile)},
              {"--window", "WxH", "run in a resizable window (its inner size; default 1280x960)", windowOption(o),
               false, true},
              {"--fullscreen", nullptr, "run over the whole screen (the default)", settingFlag(o, "fullscreen", true)},
              {"--mode", "WxH|desktop",
               "start in this display mode: 320x240 ... 1280x960, or desktop (the window's size)",
               settingOption(o, "display_mode")},
              {"--fps-limit", "N", "at most N frames per second when presenting by copy (0: no limit)",
               settingOption(o, "fps_limit")},
              {"--config", "FILE", "keep the settings in FILE, not in the user's vantorel.conf", cli::path(o.configFile)},
              {"--no-config", nullptr, "read and write no settings file", cli::flag(o.noConfig)},
              {"--threads", "N",
               "draw each frame with N threads, 1..64 (0, the default: the usable processors, at most 8)",
               settingOption(o, "threads")},
          },
          {"[FILE.level]", 0, 1, nullptr, &o.operands}};
}

bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem) {
  options = ProgramOptions{};
  const cli::Outcome outcome = cli::parse(programCommandLine(options), argc, argv, problem);
  if (outcome == cli::Outcome::refused) return false;
  options.help = outcome == cli::Outcome::help;
  options.version = outcome == cli::Outcome::version;
  if (options.help || options.version) return true;

  if (!options.operands.empty()) {
    const std::string& operand = options.operands.front();
    if (operand.size() < 7 || operand.compare(operand.size() - 6, 6, ".level") != 0) {
      problem = "unexpected argument '" + operand + "' (a level file's name ends in '.level')";
      return false;
    }
    if (!options.levelFile.empty()) {
      problem = "only one level may be given ('--level' or a FILE.level)";
      return false;
    }
    options.levelFile = operand;
  }
  if (!options.levelFile.empty() && (!options.playFile.empty() || !options.timedemoFile.empty())) {
    problem = "a demo played back brings its own level: '--level' does not go with it";
    return false;
  }
  const int demoModes = !options.recordFile.empty() + !options.playFile.empty() + !options.timedemoFile.empty();
  if (demoModes > 1) {
    problem = "only one of '--record', '--play' and '--timedemo' may be given";
    return false;
  }
  if (options.noConfig && !options.configFile.empty()) {
    problem = "only one of '--config' and '--no-config' may be given";
    return false;
  }
  if ((!options.playFile.empty() || !options.timedemoFile.empty()) && (options.noConfig || !options.configFile.empty())) {
    problem = "a demo played back brings its own settings: '--config' and '--no-config' do not go with it";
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
