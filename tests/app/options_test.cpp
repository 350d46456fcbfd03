// The command line of vantorel: what each option stores, the problems that
// refuse a command line (each naming what is at fault), and a usage text that
// lists every option of the table.
#include "app/options.h"
#include "app/settings_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(std::vector<const char*> arguments, ProgramOptions& options, std::string& problem) {
  arguments.insert(arguments.begin(), "vantorel");
  return parseProgramOptions(static_cast<int>(arguments.size()), arguments.data(), options, problem);
}

}  // namespace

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
  ASSERT_TRUE(parse({"--record=a=b.demo", "--data=/tmp/tex"}, options, problem)) << problem;
  EXPECT_EQ(options.recordFile, "a=b.demo");
  EXPECT_EQ(options.dataFolder, "/tmp/tex");
  ASSERT_TRUE(parse({"--timedemo=c.demo", "--headless"}, options, problem)) << problem;
  EXPECT_EQ(options.timedemoFile, "c.demo");
  EXPECT_FALSE(parse({"--headless=1", "--timedemo=c.demo"}, options, problem));
  EXPECT_EQ(problem, "option '--headless' takes no value");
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
      EXPECT_NE(usage.find(option.help), std::string::npos) << option.help;
    }
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(programVersion(executable).rfind(name + " ", 0), 0u) << programVersion(executable);
  }
}
