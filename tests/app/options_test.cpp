// The command line of vantorel: what each option stores, the problems that
// refuse a command line (each naming what is at fault), and a usage text that
// lists every option of the table.
#include "app/options.h"
#include "app/settings_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lib/settings/setting.h"
#include "render/frame_pool.h"

namespace {

// The vector is taken by value, so the program name can go in as argument 0 without changing the
// caller's list. The array has no null pointer after its last entry, unlike the argv of main, so
// only the count marks its end.
bool parse(std::vector<const char*> arguments, ProgramOptions& options, std::string& problem) {
  arguments.insert(arguments.begin(), "vantorel");
  return parseProgramOptions(static_cast<int>(arguments.size()), arguments.data(), options, problem);
}

std::string fileText(const char* path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The manual page's entry of an option, from its ".B --name" line to the
// next entry, as plain words: font changes and escapes taken out, lines
// joined.
std::string manualEntry(const std::string& page, const std::string& option) {
  std::string escaped;
  for (const char c : option) escaped += c == '-' ? std::string("\\\\-") : std::string(1, c);
  std::smatch found;
  // The option's own entry: its tag line right after a .TP, not a mention of
  // the option inside another entry's text.
  if (!std::regex_search(page, found, std::regex("\n\\.TP\n\\.B[IR]? " + escaped + "[ \n]"))) return "";
  const size_t start = static_cast<size_t>(found.position(0)) + 5;
  const size_t end = std::min(page.find("\n.TP", start), page.find("\n.PP", start));
  std::string entry = page.substr(start, end - start);
  entry = std::regex_replace(entry, std::regex("\\\\f[BIR]"), "");
  entry = std::regex_replace(entry, std::regex("\\\\\\(mu"), "x");
  entry = std::regex_replace(entry, std::regex("\\\\-"), "-");
  entry = std::regex_replace(entry, std::regex("(^|\n)\\.[A-Z]+ ?"), "$1");
  std::replace(entry.begin(), entry.end(), '\n', ' ');
  return entry;
}

// The options that set a setting of the table, with its key and whether the
// option takes the setting's values.
struct SettingOption {
  const char* option;
  const char* key;
  bool takesValues;
};
constexpr SettingOption kSettingOptions[] = {
    {"--window", "window_size", true}, {"--fullscreen", "fullscreen", false}, {"--mode", "display_mode", true},
    {"--fps-limit", "fps_limit", true}, {"--threads", "threads", true},
};

}  // namespace

// The help, the manual page and the README give each setting's values and
// first value as the settings table has them.
TEST(ProgramOptions, HelpManualAndReadmeGiveTheTablesValuesAndDefaults) {
  const std::string usage = programUsage();
  const std::string manual = fileText(VANTOREL_MANUAL_PAGE);
  const std::string readme = fileText(VANTOREL_README);
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  ProgramOptions unused;
  const cli::CommandLine line = programCommandLine(unused);
  for (const SettingOption& entry : kSettingOptions) {
    SCOPED_TRACE(entry.option);
    const settings::SettingSpec& spec = kWalkSettings[walkSettingIndex(entry.key)].spec;
    const std::string values = settings::describeValues(spec);
    const std::string first = "at first " + settings::formatValue(spec, spec.defaultValue);
    const auto option = std::find_if(line.options.begin(), line.options.end(),
                                     [&](const cli::Option& o) { return std::string(o.name) == entry.option; });
    ASSERT_NE(option, line.options.end());
    const std::string help = option->help;
    const std::string page = manualEntry(manual, entry.option);
    ASSERT_FALSE(page.empty());
    if (entry.takesValues) {
      EXPECT_NE(help.find(values), std::string::npos) << help;
      EXPECT_NE(page.find(values), std::string::npos) << page;
    }
    EXPECT_NE(help.find(first), std::string::npos) << help;
    EXPECT_NE(page.find(first), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("settings file's ") + entry.key), std::string::npos) << page;
  }
  // The default threads' cap, in the help and the manual alike.
  const std::string cap = "at most " + std::to_string(render::FramePool::kMostDefaultThreads);
  EXPECT_NE(usage.find(cap), std::string::npos);
  EXPECT_NE(manualEntry(manual, "--threads").find(cap), std::string::npos);
  EXPECT_NE(readme.find(cap), std::string::npos);

  // The README's table of settings: one row per setting of the file's top,
  // with the table's values and first value.
  for (size_t i = 0; i < kWalkSettingCount; ++i) {
    const settings::SettingSpec& spec = kWalkSettings[i].spec;
    if (std::string(spec.section) != "") continue;
    const std::string row = std::string("| `") + spec.key + "` | " + settings::describeValues(spec) + " | " +
                            settings::formatValue(spec, spec.defaultValue) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

// Every entry of the manual's lists of options and controls opens with its
// own .TP: an entry without one runs into the one before it.
TEST(ProgramOptions, EveryManualEntryHasItsParagraph) {
  const std::string manual = fileText(VANTOREL_MANUAL_PAGE);
  // Each option of the table, and --help and --version.
  ProgramOptions unused;
  std::vector<std::string> options = {"--help", "--version"};
  for (const cli::Option& option : programCommandLine(unused).options) options.push_back(option.name);
  for (const std::string& option : options) {
    std::string escaped;
    for (const char c : option) escaped += c == '-' ? std::string("\\\\-") : std::string(1, c);
    EXPECT_TRUE(std::regex_search(manual, std::regex("\n\\.TP\n\\.B[IR]? " + escaped + "[ \n]"))) << option;
  }
  // The controls: up to the paragraph after them, every bold line is the
  // head of an entry, right after its .TP.
  const size_t start = manual.find(".SH CONTROLS\n");
  ASSERT_NE(start, std::string::npos);
  std::istringstream lines(manual.substr(start, manual.find("\n.PP", start) - start));
  std::string previous;
  int heads = 0;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (line.rfind(".B ", 0) != 0) continue;
    ++heads;
    EXPECT_EQ(previous.rfind(".TP", 0), 0u) << line;
  }
  EXPECT_GE(heads, 18);
}

TEST(ProgramOptions, NoArgumentsGiveTheDefaults) {
  ProgramOptions options;
  options.headless = true;  // parsing starts from the defaults, whatever was there
  std::string problem;
  ASSERT_TRUE(parse({}, options, problem));
  EXPECT_TRUE(options.recordFile.empty() && options.playFile.empty() && options.timedemoFile.empty());
  EXPECT_TRUE(options.dataFolder.empty());
  EXPECT_FALSE(options.headless || options.help || options.version);
  EXPECT_TRUE(options.settingOverrides.empty());  // the settings file's, or the renderer's default
}

TEST(ProgramOptions, EachOptionStoresItsValue) {
  ProgramOptions options;
  std::string problem;
  ASSERT_TRUE(parse({"--record", "a.demo", "--data", "/tmp/tex"}, options, problem)) << problem;
  EXPECT_EQ(options.recordFile, "a.demo");
  EXPECT_EQ(options.dataFolder, "/tmp/tex");
  ASSERT_TRUE(parse({"--play", "b.demo"}, options, problem)) << problem;
  EXPECT_EQ(options.playFile, "b.demo");
  EXPECT_TRUE(options.recordFile.empty());
  ASSERT_TRUE(parse({"--headless", "--timedemo", "c.demo"}, options, problem)) << problem;
  EXPECT_EQ(options.timedemoFile, "c.demo");
  EXPECT_TRUE(options.headless);
  // --threads sets the threads setting for this run.
  const auto threadsGiven = [&options] {
    const int entry = walkSettingIndex("threads");
    for (const auto& [index, value] : options.settingOverrides) {
      if (index == entry) return value.number;
    }
    return -1;
  };
  ASSERT_TRUE(parse({"--threads", "1"}, options, problem)) << problem;
  EXPECT_EQ(threadsGiven(), 1);
  ASSERT_TRUE(parse({"--threads=64", "--timedemo", "c.demo"}, options, problem)) << problem;
  EXPECT_EQ(threadsGiven(), 64);
  // 0 is the renderer's default, as in the settings file.
  ASSERT_TRUE(parse({"--threads", "0"}, options, problem)) << problem;
  EXPECT_EQ(threadsGiven(), 0);
  ASSERT_TRUE(parse({"--help"}, options, problem));
  EXPECT_TRUE(options.help);
  ASSERT_TRUE(parse({"--version"}, options, problem));
  EXPECT_TRUE(options.version);
  // A value that looks like an option is still the value.
  ASSERT_TRUE(parse({"--record", "--play"}, options, problem)) << problem;
  EXPECT_EQ(options.recordFile, "--play");
}

TEST(ProgramOptions, BadCommandLinesAreRefusedNamingTheFault) {
  struct Case {
    std::vector<const char*> arguments;
    const char* named;  // must appear in the problem
  };
  const Case cases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"-x"}, "'-x'"},
      {{"walk.demo"}, "'walk.demo'"},
      {{"--record"}, "'--record'"},
      {{"--play", ""}, "'--play'"},
      {{"--data"}, "'--data'"},
      {{"--headless"}, "'--headless'"},
      {{"--headless", "--play", "p.demo"}, "'--headless'"},
      {{"--record", "a", "--play", "b"}, "'--record'"},
      {{"--play", "a", "--timedemo", "b"}, "'--timedemo'"},
      {{"--threads", "65"}, "'--threads'"},
      {{"--threads", "-2"}, "'--threads'"},
      {{"--threads", "-1"}, "'--threads'"},
      {{"--threads", "8x"}, "'--threads'"},
      {{"--threads"}, "'--threads'"},
      {{"--window", "319x240"}, "'--window'"},
      {{"--window", "320x239"}, "'--window'"},
  };
  for (const Case& c : cases) {
    ProgramOptions options;
    std::string problem;
    SCOPED_TRACE(c.named);
    EXPECT_FALSE(parse(c.arguments, options, problem));
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line: " << problem;
  }
}

// The smallest window is the smallest mode's size, 320 x 240, and the
// largest the size the settings keep.
TEST(ProgramOptions, TheWindowMayBeAsSmallAsTheSmallestMode) {
  for (const char* size : {"320x240", "240x320x", "16384x16384"}) {
    ProgramOptions options;
    std::string problem;
    const bool good = std::string(size) != "240x320x";
    SCOPED_TRACE(size);
    EXPECT_EQ(parse({"--window", size}, options, problem), good) << problem;
    if (!good) continue;
    const int entry = walkSettingIndex("window_size");
    bool found = false;
    for (const auto& [index, value] : options.settingOverrides) found = found || index == entry;
    EXPECT_TRUE(found);
  }
}

TEST(ProgramOptions, ValuesMayBeJoinedWithAnEqualsSign) {
  ProgramOptions options;
  std::string problem;
  // Only the first equals sign separates name from value, so --record=a=b.demo stores a=b.demo.
  ASSERT_TRUE(parse({"--record=a=b.demo", "--data=/tmp/tex"}, options, problem)) << problem;
  EXPECT_EQ(options.recordFile, "a=b.demo");
  EXPECT_EQ(options.dataFolder, "/tmp/tex");
  ASSERT_TRUE(parse({"--timedemo=c.demo", "--headless"}, options, problem)) << problem;
  EXPECT_EQ(options.timedemoFile, "c.demo");
  // The same two options without =1 were just accepted, so the joined value alone causes the
  // refusal.
  EXPECT_FALSE(parse({"--headless=1", "--timedemo=c.demo"}, options, problem));
  EXPECT_EQ(problem, "option '--headless' takes no value");
  // An empty joined value is refused like the separate empty argument in the table of bad command
  // lines.
  EXPECT_FALSE(parse({"--play="}, options, problem));
  EXPECT_NE(problem.find("'--play'"), std::string::npos) << problem;
}

TEST(ProgramOptions, UsageListsEveryOptionWithItsValue) {
  ProgramOptions unused;
  for (const Executable executable : {Executable::window, Executable::headless}) {
    const std::string usage = programUsage(executable);
    const std::string name = programName(executable);
    EXPECT_EQ(usage.rfind("usage: " + name + " ", 0), 0u) << usage;
    for (const cli::Option& option : programCommandLine(unused, executable).options) {
      std::string expected = option.name;
      if (option.valueName != nullptr && option.valueOptional) expected += std::string(" [") + option.valueName + "]";
      else if (option.valueName != nullptr) expected += std::string(" ") + option.valueName;
      EXPECT_NE(usage.find(expected), std::string::npos) << expected;
      // Each line of the help, continuation lines indented.
      std::string help = option.help;
      for (size_t start = 0; start < help.size();) {
        const size_t end = std::min(help.find('\n', start), help.size());
        EXPECT_NE(usage.find(help.substr(start, end - start)), std::string::npos) << help;
        start = end + 1;
      }
    }
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(programVersion(executable).rfind(name + " ", 0), 0u) << programVersion(executable);
  }
}
