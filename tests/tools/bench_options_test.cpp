// The benchmark's command line (every bad value refused with its name and
// the reason) and the figures of a case from its timed pairs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/bench/bench_options.h"
#include "tools/bench/case_figures.h"

namespace {

// Puts a program name in front of the arguments, since cli::parse takes them in argv form, and
// returns whether the outcome is the expected one. The parsed values land in options and the
// refusal text in problem, so callers look at both afterwards. The list is taken by value, so
// inserting the name leaves the caller's list alone.
bool parse(std::vector<const char*> args, bench::Options& options, std::string& problem,
           cli::Outcome expected = cli::Outcome::run) {
  args.insert(args.begin(), "vantorel-bench");
  return cli::parse(bench::commandLine(options), static_cast<int>(args.size()), args.data(), problem) == expected;
}

// The same Options object goes through every parse below, so the later checks also show that a new
// value replaces what an earlier command line left there.
TEST(BenchOptions, EveryOptionIsRead) {
  bench::Options o;
  std::string problem;
  ASSERT_TRUE(parse({}, o, problem));
  EXPECT_EQ(o.mode, -1);  // every case
  EXPECT_EQ(o.width, 0);  // every size
  ASSERT_TRUE(parse({"--quick", "--textures", "dir", "--size", "320x240", "--case", "3,1,0"}, o, problem)) << problem;
  EXPECT_TRUE(o.quick);
  EXPECT_EQ(o.textures, "dir");
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 240);
  EXPECT_EQ(o.mode, 3);
  EXPECT_EQ(o.banded, 1);
  EXPECT_EQ(o.walls, 0);
  // The fourth number of --case may be left out and then reads as 0; the next command line gives
  // it as 1.
  EXPECT_EQ(o.whole, 0);
  ASSERT_TRUE(parse({"--case=2,0,1,1", "--size=64x48", "--textures=d=2"}, o, problem)) << problem;
  EXPECT_EQ(o.whole, 1);
  EXPECT_EQ(o.width, 64);
  // Only the first '=' splits name from value, so the folder name keeps its own '='.
  EXPECT_EQ(o.textures, "d=2");
  EXPECT_TRUE(o.threads.empty());  // the renderer's default
  ASSERT_TRUE(parse({"--size", "1920x1080,3840x2160,641x479", "--threads", "1,2,4,8,15"}, o, problem)) << problem;
  const std::vector<std::pair<int, int>> sizes = {{1920, 1080}, {3840, 2160}, {641, 479}};
  // Exactly three sizes: the 320x240 and 64x48 of the earlier parses are gone, not added to. Width
  // and height repeat the first entry of the list.
  EXPECT_EQ(o.sizes, sizes);
  EXPECT_EQ(o.width, 1920);
  EXPECT_EQ(o.height, 1080);
  EXPECT_EQ(o.threads, (std::vector<int>{1, 2, 4, 8, 15}));
  ASSERT_TRUE(parse({"--threads=64"}, o, problem)) << problem;
  EXPECT_EQ(o.threads, std::vector<int>{64});
  EXPECT_TRUE(parse({"--help"}, o, problem, cli::Outcome::help));
  EXPECT_TRUE(parse({"-h"}, o, problem, cli::Outcome::help));
  EXPECT_TRUE(parse({"--version"}, o, problem, cli::Outcome::version));
}

// Each row is parsed into fresh Options, so a value that differs from its default afterwards can
// only come from the refused command line.
TEST(BenchOptions, BadArgumentsAreRefusedByName) {
  struct Bad {
    std::vector<const char*> args;
    const char* problem;
  };
  // Many rows sit just past a limit or a valid form: 65 threads where 64 is accepted above, a side
  // of 16385, a trailing comma, a leading plus sign, a trailing space. 99999999999 does not fit in
  // 32 bits, so it must be refused rather than wrapped into range.
  const Bad cases[] = {
      {{"--case", "9,9,9"}, "bad value '9,9,9' for '--case'"},
      {{"--case", "-5,1,1"}, "bad value '-5,1,1' for '--case'"},
      {{"--case", "4,0,1"}, "bad value '4,0,1' for '--case'"},
      {{"--case", "1,2,1"}, "bad value '1,2,1' for '--case'"},
      {{"--case", "1,0,1,2"}, "bad value '1,0,1,2' for '--case'"},
      {{"--case", "1,0"}, "bad value '1,0' for '--case'"},
      {{"--case", "1,0,1,"}, "bad value '1,0,1,' for '--case'"},
      {{"--case", "1,0,1x"}, "bad value '1,0,1x' for '--case'"},
      {{"--case", "+1,0,1"}, "bad value '+1,0,1' for '--case'"},
      {{"--size", "0x240"}, "bad value '0x240' for '--size'"},
      {{"--size", "320x"}, "bad value '320x' for '--size'"},
      {{"--size", "320"}, "bad value '320' for '--size'"},
      {{"--size", "16385x2"}, "bad value '16385x2' for '--size'"},
      {{"--size", "99999999999x2"}, "bad value '99999999999x2' for '--size'"},
      {{"--size", "-320x240"}, "bad value '-320x240' for '--size'"},
      {{"--size", "320x240,"}, "bad value '320x240,' for '--size'"},
      {{"--size", "320x240,,64x48"}, "bad value '320x240,,64x48' for '--size'"},
      {{"--size", "320x240,0x1"}, "bad value '320x240,0x1' for '--size'"},
      {{"--threads", "0"}, "bad value '0' for '--threads'"},
      {{"--threads", "1,65"}, "bad value '1,65' for '--threads'"},
      {{"--threads", "1,,2"}, "bad value '1,,2' for '--threads'"},
      {{"--threads", "2,"}, "bad value '2,' for '--threads'"},
      {{"--threads", "+2"}, "bad value '+2' for '--threads'"},
      {{"--threads", "8 "}, "bad value '8 ' for '--threads'"},
      {{"--textures", ""}, "bad value '' for '--textures'"},
      {{"--size"}, "missing value after '--size'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"extra"}, "unexpected argument 'extra'"},
  };
  for (const Bad& bad : cases) {
    bench::Options o;
    std::string problem;
    EXPECT_TRUE(parse(bad.args, o, problem, cli::Outcome::refused)) << bad.problem;
    // Two arguments mean an option with a bad value, whose message goes on with a reason; the
    // single-argument rows have no reason and are compared whole.
    if (bad.args.size() == 2) {
      // A bad value is followed by the reason it is refused.
      const std::string expected = std::string(bad.problem) + ": ";
      EXPECT_EQ(problem.substr(0, expected.size()), expected);
      // The reason's wording is left open here, but it has to be at least five characters long.
      EXPECT_GT(problem.size(), expected.size() + 4) << problem;
    } else {
      EXPECT_EQ(problem, bad.problem);
    }
    EXPECT_EQ(o.mode, -1) << bad.problem;  // nothing half-applied
    // In '320x240,0x1' and '1,65' the first entry is valid, yet it must not be kept when a later
    // one is refused.
    EXPECT_TRUE(o.sizes.empty() && o.threads.empty()) << bad.problem;
  }
  bench::Options o;
  std::string problem;
  EXPECT_TRUE(parse({"--case", "4,0,1"}, o, problem, cli::Outcome::refused));
  EXPECT_EQ(problem, "bad value '4,0,1' for '--case': not 3 to 4 whole numbers separated by commas: "
                     "0..3,0..1,0..1[,0..1]");
}

// Pairs are added pass by pass, the yardstick's time first and the frame's second, so with three
// positions the fourth pair is position 0 again.
TEST(CaseFigures, MedianOfFrameMinimaAgainstTheFastestYardstick) {
  // Three positions, two passes; the second pass is slower at position 1.
  bench::CaseSamples s;
  s.positions = 3;
  s.add(100, 300);
  s.add(104, 500);
  s.add(102, 900);
  s.add(101, 320);
  s.add(110, 400);  // position 1 is faster in this pass
  s.add(103, 950);
  const bench::CaseFigures f = bench::caseFigures(s);
  EXPECT_DOUBLE_EQ(f.frameNs, 400);  // minima 300, 400, 900
  EXPECT_DOUBLE_EQ(f.storeNs, 100);
  // The median frame minimum over the fastest yardstick time: 400 / 100.
  EXPECT_DOUBLE_EQ(f.xStore, 4.0);
  EXPECT_NEAR(f.storeSpread, 103.0 / 102.0 - 1.0, 1e-12);  // pass medians 102 and 103
  EXPECT_FALSE(f.unsteady);
}

TEST(CaseFigures, AYardstickThatMovesBetweenPassesIsFlagged) {
  bench::CaseSamples s;
  s.positions = 2;
  s.add(100, 200);
  s.add(100, 200);
  s.add(120, 240);  // the machine slowed by a fifth
  s.add(120, 240);
  const bench::CaseFigures f = bench::caseFigures(s);
  // The pass medians are 100 and 120, so the spread is 120 / 100 - 1 = 0.2.
  EXPECT_NEAR(f.storeSpread, 0.2, 1e-12);
  EXPECT_TRUE(f.unsteady);
  // Both sides come from the faster pass, 200 / 100, so the slowdown does not shift the ratio.
  EXPECT_DOUBLE_EQ(f.xStore, 2.0);

  // Pairs that differ by position but not by pass are steady.
  bench::CaseSamples even;
  // Every pass holds the same 100 and 130, so the pass medians agree although the positions are 30
  // apart.
  even.positions = 2;
  for (int pass = 0; pass < 3; ++pass) {
    even.add(100, 150);
    even.add(130, 180);
  }
  EXPECT_FALSE(bench::caseFigures(even).unsteady);
}

// With no complete pass the ratio must be exactly 0; a division of zero by zero would give NaN,
// which fails this comparison.
TEST(CaseFigures, NoSamplesGiveZeros) {
  bench::CaseSamples s;
  EXPECT_EQ(bench::caseFigures(s).xStore, 0.0);
  s.positions = 4;
  s.add(1, 1);  // fewer pairs than one pass
  EXPECT_EQ(bench::caseFigures(s).xStore, 0.0);
}

}  // namespace
