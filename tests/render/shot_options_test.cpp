// The command line of the frame tool: defaults, every option, the bad values
// it must refuse rather than truncate, and what the tool itself prints for
// --help and for a bad command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/lib/image/temp_dir.h"
#include "tools/shot/shot_options.h"

namespace {

// The word inserted at index 0 stands where argv[0] does, so callers list only the real arguments.
// The vector is taken by value, which keeps the insertion away from the caller's copy.
bool parse(std::vector<const char*> args, shot::Options& options, std::string& problem) {
  args.insert(args.begin(), "vantorel-shot");
  return shot::parseOptions(static_cast<int>(args.size()), args.data(), options, problem);
}

TEST(ShotOptions, DefaultsAreTheGameStartState) {
  shot::Options o;
  std::string problem;
  ASSERT_TRUE(parse({}, o, problem));
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.posX, 4000.0f);
  EXPECT_EQ(o.posY, 4000.0f);
  EXPECT_EQ(o.heading, 0.001f);
  EXPECT_EQ(o.eye, 640.0f);
  EXPECT_EQ(o.mip, 2);
  EXPECT_EQ(o.bilinear, 1);
  EXPECT_EQ(o.walls, 1);
  EXPECT_EQ(o.banded, 1);
  EXPECT_EQ(o.out, "shot.bmp");
}

// Each value differs from its default, so an option that was accepted but ignored would show up.
// The pair "-12.5,9000" also checks that a leading dash does not turn a value into an option.
TEST(ShotOptions, EveryOptionIsRead) {
  shot::Options o;
  std::string problem;
  ASSERT_TRUE(parse({"--size", "320x240", "--pos", "-12.5,9000", "--heading", "3.25", "--eye", "2000", "--mip", "0",
                     "--bilinear", "3", "--walls", "0", "--banded", "0", "--out", "x.bmp"},
                    o, problem))
      << problem;
  // The float values here are exact in binary, so plain equality is enough.
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 240);
  EXPECT_EQ(o.posX, -12.5f);
  EXPECT_EQ(o.posY, 9000.0f);
  EXPECT_EQ(o.heading, 3.25f);
  EXPECT_EQ(o.eye, 2000.0f);
  EXPECT_EQ(o.mip, 0);
  EXPECT_EQ(o.bilinear, 3);
  EXPECT_EQ(o.walls, 0);
  EXPECT_EQ(o.banded, 0);
  EXPECT_EQ(o.out, "x.bmp");
}

TEST(ShotOptions, BadValuesAreRefusedWithTheirOption) {
  // Several entries would pass a lenient number parser: "1.5" cut to 1 is a valid MIP mode,
  // "640x480x" starts with a good size, and 1e99 is a number but beyond the range of float.
  const std::vector<std::vector<const char*>> bad = {
      {"--size", "640"},        {"--size", "640x"},        {"--size", "0x480"},    {"--size", "640x480x"},
      {"--size", "99999x10"},   {"--size", "-5x10"},       {"--pos", "1"},         {"--pos", "1,"},
      {"--pos", "1,2,3"},       {"--pos", "nan,1"},        {"--heading", "abc"},   {"--heading", "1e99"},
      {"--eye", ""},            {"--mip", "3"},            {"--mip", "1.5"},       {"--bilinear", "4"},
      {"--walls", "2"},         {"--banded", "yes"},       {"--out", ""},          {"--mip"},
      {"--frobnicate", "1"},    {"stray"},                 {"--frobnicate"},       {"-x"},
  };
  for (const auto& args : bad) {
    shot::Options o;
    std::string problem;
    // Some entries hold a single word, so args[1] is read only after the size check.
    EXPECT_FALSE(parse(args, o, problem)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    // One line that names the option at fault.
    EXPECT_NE(problem.find(std::string("'") + args[0] + "'"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
}

TEST(ShotOptions, ProblemsSayWhatIsWrong) {
  // An unknown option is reported as unknown even when nothing follows it; "missing value" is kept
  // for options the parser knows.
  const struct {
    std::vector<const char*> args;
    const char* problem;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--frobnicate", "1"}, "unknown option '--frobnicate'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--mip"}, "missing value after '--mip'"},
      {{"--mip", "7"}, "bad value '7' for '--mip'"},
  };
  for (const auto& c : cases) {
    shot::Options o;
    std::string problem;
    EXPECT_FALSE(parse(c.args, o, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

// Words before the help option are parsed as usual, while those after it no longer matter:
// "--bogus" would fail on its own.
TEST(ShotOptions, HelpEndsTheParseWherever) {
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--help"}, {"-h"}, {"--mip", "1", "--help"},
                                               {"--help", "--bogus"}}) {
    shot::Options o;
    std::string problem;
    EXPECT_TRUE(parse(args, o, problem)) << problem;
    EXPECT_TRUE(o.help);
  }
}

struct ShotRun {
  // Stays -1 when no exit code could be had.
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream stream(path);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The arguments go to the shell unquoted, so "--mip 9" arrives as two words. Each run overwrites
// both output files, so one directory serves several runs.
ShotRun runShot(const std::string& arguments, const fixture::TempDir& dir) {
  const std::string command = std::string(VANTOREL_SHOT_TOOL) + " " + arguments + " >'" + dir.file("out.txt") +
                              "' 2>'" + dir.file("err.txt") + "'";
  const int raw = std::system(command.c_str());
  ShotRun run;
  // Exit code 2, for example, comes back as 0x0200, and shifting by 8 gives 2.
  run.status = raw == -1 ? -1 : (raw >> 8) & 0xFF;  // the exit code is the wait status's second byte
  run.out = slurp(dir.file("out.txt"));
  run.err = slurp(dir.file("err.txt"));
  return run;
}

TEST(ShotTool, HelpPrintsTheUsageOnStdout) {
  fixture::TempDir dir;
  const ShotRun run = runShot("--help", dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, shot::kUsage);
  EXPECT_EQ(run.err, "");
}

TEST(ShotTool, ABadCommandLineIsOneLineWithStatusTwo) {
  fixture::TempDir dir;
  for (const char* arguments : {"--bogus", "--mip 9", "--size", "stray"}) {
    const ShotRun run = runShot(arguments, dir);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(run.err.rfind("vantorel-shot: ", 0), 0u) << run.err;
    // Must come before the newline check: with empty text, find gives npos and size() - 1 wraps to
    // the same value, so that check would pass.
    ASSERT_FALSE(run.err.empty());
    // The first newline is also the last character, hence exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
