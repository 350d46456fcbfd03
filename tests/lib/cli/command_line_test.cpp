// The option-table parser: both spellings of a value, "--" and operands,
// required options, --help and --version, and the one-line problems that
// name what is at fault; the usage text made from the same table.
#include "lib/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/cli/value_setters.h"

namespace {

// Runs a table-driven command-line parser over small argument lists and checks its outcome, the
// values it stored and the exact text of its problems. The table binds its setters to the fields
// of a Settings, so parsing writes straight into that object, which has to outlive the table. A
// helper puts the program's name in front of the arguments and builds a new table for each parse.
// The usage text is made from the same table, without parsing anything.
struct Settings {
  int level = 1;
  int width = 0, height = 0;
  bool quick = false;
  std::string out;
  std::vector<std::string> files;
};

// A null value name marks an option that takes no value. Up to two operands are accepted and go to
// s.files; none are required, so there is no text for too few. With requireOut the --out entry
// becomes mandatory.
cli::CommandLine table(Settings& s, bool requireOut = false) {
  return {"tool", "Does a thing.\n",
          {
              {"--level", "N", "how much (1)", cli::integer(s.level, 0, 9)},
              {"--size", "WxH", "frame size\nsecond line of help", cli::size(s.width, s.height, 1, 100)},
              {"--quick", nullptr, "be quick", cli::flag(s.quick)},
              {"--out", "FILE", "where to write", cli::path(s.out), requireOut},
          },
          {"[FILE]...", 0, 2, nullptr, &s.files},
          "Exit status: 0.\n"};
}

// The arguments are taken by value so that the program's name can go in front; an empty list thus
// gives a count of 1. No null pointer closes the array, so the count alone marks its end.
cli::Outcome parse(std::vector<const char*> args, Settings& s, std::string& problem, bool requireOut = false) {
  args.insert(args.begin(), "tool");
  return cli::parse(table(s, requireOut), static_cast<int>(args.size()), args.data(), problem);
}

TEST(CommandLine, BothSpellingsOfAValueAreTheSame) {
  // The value in "--out=a=b" starts after the first equals sign, so it is "a=b", the same as in
  // the spelling with two arguments. The third row mixes both spellings and changes the order.
  const std::vector<std::vector<const char*>> spellings = {
      {"--level", "7", "--size", "20x30", "--out", "a=b", "--quick"},
      {"--level=7", "--size=20x30", "--out=a=b", "--quick"},
      {"--quick", "--out", "a=b", "--size=20x30", "--level=7"},
  };
  for (const auto& args : spellings) {
    Settings s;
    std::string problem;
    ASSERT_EQ(parse(args, s, problem), cli::Outcome::run) << problem;
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.width, 20);
    EXPECT_EQ(s.height, 30);
    EXPECT_EQ(s.out, "a=b");
    EXPECT_TRUE(s.quick);
  }
}

TEST(CommandLine, OperandsAnywhereAndEverythingAfterDoubleDash) {
  Settings s;
  std::string problem;
  ASSERT_EQ(parse({"a", "--quick", "--", "--level=3"}, s, problem), cli::Outcome::run) << problem;
  EXPECT_EQ(s.files, (std::vector<std::string>{"a", "--level=3"}));
  // "--level=3" came after the double dash, so it is a file name and the level keeps its initial
  // 1. The dash pair itself is not stored.
  EXPECT_EQ(s.level, 1);
  // A lone "-" is an operand, and a value that looks like an option is the value.
  ASSERT_EQ(parse({"-", "--out", "--quick"}, s, problem), cli::Outcome::run) << problem;
  // The same Settings is parsed into again, and the earlier "a" and "--level=3" are gone: a parse
  // replaces the operands instead of adding to them.
  EXPECT_EQ(s.files, (std::vector<std::string>{"-"}));
  EXPECT_EQ(s.out, "--quick");
}

TEST(CommandLine, HelpAndVersionEndTheParse) {
  // Arguments are judged from left to right and the first one that ends the parse decides. So
  // "--bogus" after "--help" is not reached, and three operands after "--version" do not count as
  // too many.
  const struct {
    std::vector<const char*> args;
    cli::Outcome outcome;
  } cases[] = {
      {{"--help"}, cli::Outcome::help},
      {{"-h"}, cli::Outcome::help},
      {{"--version"}, cli::Outcome::version},
      {{"--level", "2", "--help", "--bogus"}, cli::Outcome::help},
      {{"--version", "a", "b", "c"}, cli::Outcome::version},
      {{"--bogus", "--help"}, cli::Outcome::refused},  // the fault came first
  };
  for (const auto& c : cases) {
    Settings s;
    std::string problem;
    EXPECT_EQ(parse(c.args, s, problem), c.outcome) << c.args[0];
  }
  Settings s;
  std::string problem;
  EXPECT_EQ(parse({}, s, problem, true), cli::Outcome::refused);  // the required --out is missing
  // Required options are checked after the arguments have been gone through, so help can be had
  // without --out.
  EXPECT_EQ(parse({"--help"}, s, problem, true), cli::Outcome::help);
}

TEST(CommandLine, ProblemsAreOneLineNamingTheFault) {
  // An unknown option is named without its "=1", and "--lev" is not taken as short for "--level".
  // "--level" at the end lacks a value, while "--level=" has an empty one, which the setter
  // refuses.
  const struct {
    std::vector<const char*> args;
    const char* problem;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--lev", "1"}, "unknown option '--lev'"},
      {{"a", "b", "c"}, "unexpected argument 'c'"},
      {{"--level"}, "missing value after '--level'"},
      {{"--level", "10"}, "bad value '10' for '--level': not a whole number from 0 to 9"},
      {{"--level="}, "bad value '' for '--level': not a whole number from 0 to 9"},
      {{"--size=640x480junk"}, "bad value '640x480junk' for '--size': not WIDTHxHEIGHT with each side from 1 to 100"},
      {{"--out", ""}, "bad value '' for '--out': an empty name"},
      {{"--quick=1"}, "option '--quick' takes no value"},
      {{"--help=x"}, "option '--help' takes no value"},
  };
  for (const auto& c : cases) {
    Settings s;
    std::string problem;
    EXPECT_EQ(parse(c.args, s, problem), cli::Outcome::refused) << c.problem;
    EXPECT_EQ(problem, c.problem);
  }
  Settings s;
  std::string problem;
  EXPECT_EQ(parse({"--quick"}, s, problem, true), cli::Outcome::refused);
  EXPECT_EQ(problem, "missing option '--out FILE'");
}

TEST(CommandLine, TooFewOperandsAreRefusedWithTheProgramsWords) {
  std::vector<std::string> files;
  cli::CommandLine line{"tool", "", {}, {"IN OUT", 2, 2, "needs IN and OUT", &files}};
  // The count of 2 covers the program's name and one operand, one fewer than the table needs.
  const char* one[] = {"tool", "in"};
  std::string problem;
  EXPECT_EQ(cli::parse(line, 2, one, problem), cli::Outcome::refused);
  EXPECT_EQ(problem, "needs IN and OUT");
  const char* two[] = {"tool", "in", "out"};
  EXPECT_EQ(cli::parse(line, 3, two, problem), cli::Outcome::run);
  EXPECT_EQ(files, (std::vector<std::string>{"in", "out"}));
}

TEST(CommandLine, UsageShowsEveryEntryOfTheTable) {
  Settings s;
  const std::string usage = cli::usage(table(s, true));
  EXPECT_EQ(usage.rfind("usage: tool [OPTION]... --out FILE [FILE]...\nDoes a thing.\n\n", 0), 0u) << usage;
  // Help texts line up in one column; a continuation line starts there too.
  EXPECT_NE(usage.find("  --level N   how much (1)\n"), std::string::npos) << usage;
  // The widest heads, such as "--size WxH", have ten characters. With two spaces on each side the
  // help starts after 14, which is also the indent of a continuation line.
  EXPECT_NE(usage.find("  --size WxH  frame size\n              second line of help\n"), std::string::npos)
      << usage;
  // The table has no entries for --help and --version; the usage text adds them itself.
  for (const char* entry : {"  --quick     be quick\n", "  --out FILE  where to write\n",
                            "  --help      print this help and exit\n",
                            "  --version   print the version and exit\n"}) {
    EXPECT_NE(usage.find(entry), std::string::npos) << entry << usage;
  }
  EXPECT_EQ(usage.substr(usage.size() - 16), "Exit status: 0.\n");
  // A head too wide for the column puts its help on the next line.
  std::string out;
  // The wide head does not set the column. The widest that fits is "--version" with nine
  // characters, so the help is indented by 2 + 9 + 2 = 13.
  const cli::CommandLine wide{"tool", "", {{"--case", "MODE,BANDED,WALLS[,WHOLE]", "one case", cli::path(out)}}, {}};
  EXPECT_NE(cli::usage(wide).find("\n  --case MODE,BANDED,WALLS[,WHOLE]\n             one case\n"), std::string::npos)
      << cli::usage(wide);
  EXPECT_EQ(cli::version("tool").rfind("tool ", 0), 0u);
  EXPECT_EQ(cli::version("tool").back(), '\n');
}

}  // namespace
