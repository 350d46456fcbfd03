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

// Checks the frame tool's command line at two levels. The in-process tests go through parse, which
// runs cli::parse over a shot::Options and returns whether the outcome was the expected one, so a
// refusal that was wanted also counts as true. The last two tests use runShot to start the built
// tool through the shell and look at its exit status, stdout and stderr. Both captured streams
// land in files of the caller's temporary directory and are read back before runShot returns.
bool parse(std::vector<const char*> args, shot::Options& options, std::string& problem,
           cli::Outcome expected = cli::Outcome::run) {
  // The first argv entry stands for the program name; without it the first real argument would sit
  // in that place. The list was passed by value, so the insertion leaves the caller's table as it
  // was.
  args.insert(args.begin(), "vantorel-shot");
  return cli::parse(shot::commandLine(options), static_cast<int>(args.size()), args.data(), problem) == expected;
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

TEST(ShotOptions, EveryOptionIsRead) {
  shot::Options o;
  std::string problem;
  // Every value here differs from its default, so an option that is accepted but not stored fails
  // below. The value of --pos starts with a dash and must still be taken as a value, not as an
  // option.
  ASSERT_TRUE(parse({"--size", "320x240", "--pos", "-12.5,9000", "--heading", "3.25", "--eye", "2000", "--mip", "0",
                     "--bilinear", "3", "--walls", "0", "--banded", "0", "--out", "x.bmp"},
                    o, problem))
      << problem;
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

TEST(ShotOptions, JoinedValuesAreTheSameAsSeparateOnes) {
  shot::Options separate, joined;
  std::string problem;
  ASSERT_TRUE(parse({"--size", "320x240", "--pos", "-12.5,9000", "--heading", "3.25", "--eye", "2000", "--mip", "0",
                     "--bilinear", "3", "--walls", "0", "--banded", "0", "--out", "x=.bmp"},
                    separate, problem))
      << problem;
  // The joined form must split at the first equals sign only: "--out=x=.bmp" is the option --out
  // with the value "x=.bmp".
  ASSERT_TRUE(parse({"--size=320x240", "--pos=-12.5,9000", "--heading=3.25", "--eye=2000", "--mip=0", "--bilinear=3",
                     "--walls=0", "--banded=0", "--out=x=.bmp"},
                    joined, problem))
      << problem;
  EXPECT_EQ(joined.width, separate.width);
  EXPECT_EQ(joined.height, separate.height);
  EXPECT_EQ(joined.posX, separate.posX);
  EXPECT_EQ(joined.posY, separate.posY);
  EXPECT_EQ(joined.heading, separate.heading);
  EXPECT_EQ(joined.eye, separate.eye);
  EXPECT_EQ(joined.mip, separate.mip);
  EXPECT_EQ(joined.bilinear, separate.bilinear);
  EXPECT_EQ(joined.walls, separate.walls);
  EXPECT_EQ(joined.banded, separate.banded);
  EXPECT_EQ(joined.out, "x=.bmp");
}

TEST(ShotOptions, BadValuesAreRefusedWithTheirOption) {
  // Beyond plain junk, the rows cover trailing characters (640x480x), a side above 16384, a number
  // that is not finite (nan), one too large for a float (1e99) and options whose value is absent.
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
    // Some rows hold a single argument, so args[1] may only be read after the size check.
    EXPECT_TRUE(parse(args, o, problem, cli::Outcome::refused)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    // One line that names the option at fault.
    EXPECT_NE(problem.find(std::string("'") + args[0] + "'"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
}

TEST(ShotOptions, ProblemsSayWhatIsWrong) {
  // Here the whole text must match. The separate and joined forms of a bad --mip give the same
  // message, with the option named without its "=7", and an unknown option is reported as unknown
  // whether or not a value follows.
  const struct {
    std::vector<const char*> args;
    const char* problem;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--frobnicate", "1"}, "unknown option '--frobnicate'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--mip"}, "missing value after '--mip'"},
      {{"--mip", "7"}, "bad value '7' for '--mip': not a whole number from 0 to 2"},
      {{"--mip=7"}, "bad value '7' for '--mip': not a whole number from 0 to 2"},
      {{"--size", "640x480junk"}, "bad value '640x480junk' for '--size': not WIDTHxHEIGHT with each side from 1 to 16384"},
      {{"--pos", "1,2,3"}, "bad value '1,2,3' for '--pos': not two finite numbers X,Y"},
      {{"--heading", "abc"}, "bad value 'abc' for '--heading': not a finite number"},
      {{"--out="}, "bad value '' for '--out': an empty name"},
  };
  for (const auto& c : cases) {
    shot::Options o;
    std::string problem;
    EXPECT_TRUE(parse(c.args, o, problem, cli::Outcome::refused));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(ShotOptions, HelpEndsTheParseWherever) {
  // Only the first element spells out its type, which fixes the element type for the bare braces
  // after it. In the last case help comes first, so the unknown option behind it must not turn the
  // outcome into a refusal.
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--help"}, {"-h"}, {"--mip", "1", "--help"},
                                               {"--help", "--bogus"}}) {
    shot::Options o;
    std::string problem;
    EXPECT_TRUE(parse(args, o, problem, cli::Outcome::help)) << problem;
  }
}

struct ShotRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream stream(path);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The arguments go into the command unquoted, so the shell splits "--mip 9" into two words.
// timeout ends a hanging run after 60 seconds with status 124, and each call overwrites the two
// output files, so one directory can serve several runs.
ShotRun runShot(const std::string& arguments, const fixture::TempDir& dir) {
  const std::string command = std::string("timeout 60 ") + VANTOREL_SHOT_TOOL + " " + arguments + " >'" + dir.file("out.txt") +
                              "' 2>'" + dir.file("err.txt") + "'";
  const int raw = std::system(command.c_str());
  ShotRun run;
  // An exit code of 2 arrives as 512, and 512 >> 8 is 2. The -1 of a failed std::system call is
  // kept apart, since masking would turn it into 255.
  run.status = raw == -1 ? -1 : (raw >> 8) & 0xFF;  // the exit code is the wait status's second byte
  run.out = slurp(dir.file("out.txt"));
  run.err = slurp(dir.file("err.txt"));
  return run;
}

TEST(ShotTool, HelpPrintsTheUsageOnStdout) {
  fixture::TempDir dir;
  const ShotRun run = runShot("--help", dir);
  EXPECT_EQ(run.status, 0);
  shot::Options unused;
  // The expected text is built from the same option table, so a new option needs no change here.
  EXPECT_EQ(run.out, cli::usage(shot::commandLine(unused)));
  EXPECT_EQ(run.err, "");
}

TEST(ShotTool, ABadCommandLineIsOneLineWithStatusTwo) {
  fixture::TempDir dir;
  for (const char* arguments : {"--bogus", "--mip 9", "--size", "stray"}) {
    const ShotRun run = runShot(arguments, dir);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(run.err.rfind("vantorel-shot: ", 0), 0u) << run.err;
    // This must come before the newline check: for an empty string size() - 1 wraps to npos, which
    // is also what find returns, so silence would pass as one line.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
