// The setters of the option tables: what each takes whole, what it refuses
// (signs, spaces, trailing junk, values out of range, numbers too long for
// any integer), and that a refused value leaves the target as it was.
#include "lib/cli/value_setters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Feeds text to the option setters and checks what they stored, what they returned and the reason
// they gave. A setter is built by the name of its kind and bound to fields of a fresh set of
// targets, which has to outlive it. Afterwards all the targets are printed as one line and
// compared, so a write to the wrong field shows as well as a wrong value. The targets start at
// values that no accepted case stores.
struct Targets {
  int number = -100;
  int width = -100, height = -100;
  float x = -100, y = -100;
  int a = -100, b = -100, c = -100;
  std::string text = "before";
};

// The kind selects the setter in setterOf. For a refused value the stored line is null, because
// the targets are then compared with their untouched state.
struct Case {
  const char* kind;
  const char* value;
  bool taken;
  const char* stored;  // the targets afterwards, as a line
};

// A kind that matches none of the names gets the path setter, so a new kind needs its own line
// here and a misspelt one would be tested as a path.
cli::Setter setterOf(const std::string& kind, Targets& t) {
  if (kind == "integer 0..9") return cli::integer(t.number, 0, 9);
  if (kind == "integer -5..5") return cli::integer(t.number, -5, 5);
  // The lowest int is written as a difference because 2147483648 does not fit an int, and the
  // minus sign would be applied only after that.
  if (kind == "integer wide") return cli::integer(t.number, -2147483647 - 1, 2147483647);
  if (kind == "size 1..16384") return cli::size(t.width, t.height, 1, 16384);
  if (kind == "real") return cli::real(t.x);
  if (kind == "pair") return cli::realPair(t.x, t.y);
  if (kind == "choice") return cli::choice(t.number, {"copy", "flip"});
  // Two of the three numbers are required. The 7 is what the third target gets when its number is
  // left out: "3,1" stores 3,1,7, while "3,1,0" stores 3,1,0.
  if (kind == "list 2 of 3") return cli::integerList({{&t.a, 0, 3}, {&t.b, 0, 1}, {&t.c, 0, 1, 7}}, 2);
  return cli::path(t.text);
}

// %g drops needless decimals, so the float -100 prints as "-100" and -12.5 as "-12.5"; the
// expected lines are written that way.
std::string stored(const Targets& t) {
  char line[200];
  std::snprintf(line, sizeof line, "%d %dx%d %g,%g %d,%d,%d %s", t.number, t.width, t.height, t.x, t.y, t.a, t.b,
                t.c, t.text.c_str());
  return line;
}

TEST(ValueSetters, EachKindTakesItsValuesWholeOrNotAtAll) {
  const std::string untouched = "-100 -100x-100 -100,-100 -100,-100,-100 before";
  // Near misses surround the accepted values. "09" is decimal 9, not a bad octal number; "1e99" is
  // a number but too large for a float; in "3,2" the first number is fine and the second is out of
  // range, and still neither is stored.
  const Case cases[] = {
      {"integer 0..9", "7", true, "7 -100x-100 -100,-100 -100,-100,-100 before"},
      {"integer 0..9", "09", true, "9 -100x-100 -100,-100 -100,-100,-100 before"},
      {"integer 0..9", "10", false, nullptr},
      {"integer 0..9", "-1", false, nullptr},
      {"integer 0..9", "+1", false, nullptr},
      {"integer 0..9", " 1", false, nullptr},
      {"integer 0..9", "1 ", false, nullptr},
      {"integer 0..9", "1.5", false, nullptr},
      {"integer 0..9", "", false, nullptr},
      {"integer 0..9", "99999999999999999999999", false, nullptr},
      {"integer -5..5", "-5", true, "-5 -100x-100 -100,-100 -100,-100,-100 before"},
      {"integer -5..5", "-6", false, nullptr},
      {"integer -5..5", "-", false, nullptr},
      {"integer wide", "-2147483648", true, "-2147483648 -100x-100 -100,-100 -100,-100,-100 before"},
      {"integer wide", "2147483648", false, nullptr},
      {"size 1..16384", "640x480", true, "-100 640x480 -100,-100 -100,-100,-100 before"},
      {"size 1..16384", "640x480junk", false, nullptr},
      {"size 1..16384", "640x480x", false, nullptr},
      {"size 1..16384", "640x", false, nullptr},
      {"size 1..16384", "640", false, nullptr},
      {"size 1..16384", "0x480", false, nullptr},
      {"size 1..16384", "16385x2", false, nullptr},
      {"size 1..16384", "-320x240", false, nullptr},
      {"size 1..16384", "640X480", false, nullptr},
      {"real", "-12.5", true, "-100 -100x-100 -12.5,-100 -100,-100,-100 before"},
      {"real", "nan", false, nullptr},
      {"real", "inf", false, nullptr},
      {"real", "1e99", false, nullptr},
      {"real", "+1", false, nullptr},
      {"real", " 1", false, nullptr},
      {"real", "1x", false, nullptr},
      {"pair", "-12.5,9000", true, "-100 -100x-100 -12.5,9000 -100,-100,-100 before"},
      {"pair", "1,", false, nullptr},
      {"pair", "1,2,3", false, nullptr},
      {"pair", "1", false, nullptr},
      {"choice", "flip", true, "1 -100x-100 -100,-100 -100,-100,-100 before"},
      {"choice", "copy", true, "0 -100x-100 -100,-100 -100,-100,-100 before"},
      {"choice", "Flip", false, nullptr},
      {"choice", "", false, nullptr},
      {"list 2 of 3", "3,1", true, "-100 -100x-100 -100,-100 3,1,7 before"},
      {"list 2 of 3", "3,1,0", true, "-100 -100x-100 -100,-100 3,1,0 before"},
      {"list 2 of 3", "3", false, nullptr},
      {"list 2 of 3", "3,1,", false, nullptr},
      {"list 2 of 3", "3,1,0,0", false, nullptr},
      {"list 2 of 3", "4,1", false, nullptr},
      {"list 2 of 3", "3,2", false, nullptr},
      {"list 2 of 3", "3,1x", false, nullptr},
      {"list 2 of 3", ",3,1", false, nullptr},
      {"path", "a b/c", true, "-100 -100x-100 -100,-100 -100,-100,-100 a b/c"},
      {"path", "", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " '" + c.value + "'");
    // New targets for each case, so that a value stored by an earlier one cannot pass for an
    // untouched field.
    Targets t;
    std::string reason;
    EXPECT_EQ(setterOf(c.kind, t)(c.value, reason), c.taken);
    // Only the chosen side is turned into a string, so the null of a refused case is never read.
    EXPECT_EQ(stored(t), c.taken ? c.stored : untouched);
    // A reason is given exactly when the value is refused.
    EXPECT_EQ(reason.empty(), c.taken) << reason;
    // The reason becomes part of a problem that has to fit on one line.
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  }
}

TEST(ValueSetters, ReasonsStateTheRule) {
  Targets t;
  std::string reason;
  EXPECT_FALSE(cli::choice(t.number, {"copy", "flip"})("x", reason));
  EXPECT_EQ(reason, "not one of copy, flip");
  // "9" has too few numbers and is also above 3. The reason states the whole rule instead of one
  // of the faults, with the optional third range in brackets.
  EXPECT_FALSE(cli::integerList({{&t.a, 0, 3}, {&t.b, 0, 1}, {&t.c, 0, 1}}, 2)("9", reason));
  EXPECT_EQ(reason, "not 2 to 3 whole numbers separated by commas: 0..3,0..1[,0..1]");
  EXPECT_FALSE(cli::realPair(t.x, t.y)("1", reason));
  EXPECT_EQ(reason, "not two finite numbers X,Y");
}

}  // namespace
