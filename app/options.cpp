// The option table of vantorel and the rules between its options.
#include "app/options.h"

#include "app/settings_table.h"
#include "lib/cli/value_setters.h"
#include "render/frame_pool.h"

namespace {

// An option that sets a setting of the table, read as the settings file
// reads it, so that the two accept the same values.
cli::Setter settingOption(ProgramOptions& o, const char* key) {
  // The setter runs later, while the command line is parsed: it holds o by reference and key as a
  // bare pointer, so both must outlive it. The key must name an entry of the table, because the
  // index is used unchecked.
  return [&o, key](const char* value, std::string& reason) {
    const int entry = walkSettingIndex(key);
    settings::SettingValue parsed;
    if (!settings::parseValue(kWalkSettings[entry].spec, value, parsed, reason)) return false;
    // Only a value that parsed gets here. Overrides are appended, not merged, so a repeated option
    // leaves one entry for each use, in command-line order.
    o.settingOverrides.emplace_back(entry, parsed);
    return true;
  };
}

// An option that sets a flag of the table to on or off.
cli::Setter settingFlag(ProgramOptions& o, const char* key, bool on) {
  return [&o, key, on](const char*, std::string&) {
    // A flag has no text to parse, so its value is built directly: 1 for on, 0 for off.
    o.settingOverrides.emplace_back(walkSettingIndex(key), settings::SettingValue{on ? 1 : 0, 0});
    return true;
  };
}

// --window [WxH]: a window, of this size when given.
cli::Setter windowOption(ProgramOptions& o) {
  return [&o](const char* value, std::string& reason) {
    // The value is null when --window stands alone. A size is parsed first, so a bad one is
    // refused before the fullscreen override is added; an accepted one leaves two overrides,
    // window_size and then fullscreen off.
    if (value != nullptr && !settingOption(o, "window_size")(value, reason)) return false;
    return settingFlag(o, "fullscreen", false)(nullptr, reason);
  };
}

// The help of an option that sets a setting of the table: what it does, then
// from the table the values it takes (for an option with a value) and the
// value that holds without it, so that the help cannot drift from the file.
std::string settingHelp(const std::string& what, const char* key, bool withValues) {
  const settings::SettingSpec& spec = kWalkSettings[walkSettingIndex(key)].spec;
  std::string text = what + "\n";
  if (withValues) text += settings::describeValues(spec) + "\n";
  return text + "without it: the settings file's " + key + ", at first " + settings::formatValue(spec, spec.defaultValue);
}

// These texts are put together at run time, while the option table takes plain character pointers,
// so the strings need an owner that outlives every table.
struct SettingHelps {
  std::string window = settingHelp("run in a resizable window, of this inner size when given", "window_size", true);
  std::string fullscreen = settingHelp("run over the whole screen", "fullscreen", false);
  std::string mode = settingHelp("start in this display mode (desktop: the size of the window or screen)",
                                 "display_mode", true);
  std::string fpsLimit = settingHelp("at most N frames per second when presenting by copy, 0 for no limit",
                                     "fps_limit", true);
  std::string threads = settingHelp("draw each frame with N threads, 0 for as many as the usable processors, at most " +
                                        std::to_string(render::FramePool::kMostDefaultThreads),
                                    "threads", true);
};

// Built on the first call and kept until the program ends, which keeps the c_str() pointers in
// each command line valid.
const SettingHelps& settingHelps() {
  static const SettingHelps helps;
  return helps;
}

}  // namespace

const char* programName(Executable executable) {
  return executable == Executable::headless ? "vantorel-headless" : "vantorel";
}

// The table is tied to o: parsing with it writes straight into o's fields, so o must outlive the
// returned value. A caller that wants only the texts passes an options object it then drops.
cli::CommandLine programCommandLine(ProgramOptions& o, Executable executable) {
  const SettingHelps& helps = settingHelps();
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
              {"--window", "WxH", helps.window.c_str(), windowOption(o), false, true},
              {"--fullscreen", nullptr, helps.fullscreen.c_str(), settingFlag(o, "fullscreen", true)},
              {"--mode", "WxH|desktop", helps.mode.c_str(), settingOption(o, "display_mode")},
              {"--fps-limit", "N", helps.fpsLimit.c_str(), settingOption(o, "fps_limit")},
              {"--config", "FILE", "keep the settings in FILE, not in the user's vantorel.conf", cli::path(o.configFile)},
              {"--no-config", nullptr, "read and write no settings file", cli::flag(o.noConfig)},
              {"--threads", "N", helps.threads.c_str(), settingOption(o, "threads")},
          },
          {"[FILE.level]", 0, 1, nullptr, &o.operands}};
}

// The parser fills options through the table's setters; the rules between options are checked
// afterwards, when all of them are known, so the order on the command line does not matter. The
// first broken rule sets problem and ends the checks. After a refusal options may be partly filled
// and should not be used.
bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem) {
  // Reset before the table is made, so nothing from an earlier parse remains, such as old
  // overrides that new ones would be appended to.
  options = ProgramOptions{};
  const cli::Outcome outcome = cli::parse(programCommandLine(options), argc, argv, problem);
  if (outcome == cli::Outcome::refused) return false;
  options.help = outcome == cli::Outcome::help;
  options.version = outcome == cli::Outcome::version;
  // Help and version skip the rules below, since nothing will be run with these options.
  if (options.help || options.version) return true;

  if (!options.operands.empty()) {
    const std::string& operand = options.operands.front();
    // ".level" has 6 characters, so 7 is the shortest name with something before the ending:
    // "a.level" passes and ".level" does not. The length test comes first because size() - 6 would
    // wrap around for a shorter operand. The comparison is case-sensitive.
    if (operand.size() < 7 || operand.compare(operand.size() - 6, 6, ".level") != 0) {
      problem = "unexpected argument '" + operand + "' (a level file's name ends in '.level')";
      return false;
    }
    // Tested before the assignment below, which would otherwise silently replace the file given
    // with --level.
    if (!options.levelFile.empty()) {
      problem = "only one level may be given ('--level' or a FILE.level)";
      return false;
    }
    // From here on an operand and --level are the same thing, so the next rule also refuses
    // "maze.level --play FILE". Recording is not part of that rule: a demo may be recorded in a
    // chosen level.
    options.levelFile = operand;
  }
  if (!options.levelFile.empty() && (!options.playFile.empty() || !options.timedemoFile.empty())) {
    problem = "a demo played back brings its own level: '--level' does not go with it";
    return false;
  }
  // Each negated empty() counts as 0 or 1, so the sum is the number of demo options given; 2 or 3
  // is refused.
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
  // Together with the rule on demo options, this means an accepted --headless comes with
  // --timedemo and without --record or --play.
  if (options.headless && options.timedemoFile.empty()) {
    problem = "option '--headless' needs '--timedemo'";
    return false;
  }
  return true;
}

std::string programUsage(Executable executable) {
  // Nothing is parsed here; the object only gives the table's setters something to refer to.
  ProgramOptions unused;
  return cli::usage(programCommandLine(unused, executable));
}

std::string programVersion(Executable executable) { return cli::version(programName(executable)); }
