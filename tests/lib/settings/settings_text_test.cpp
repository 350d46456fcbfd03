// The settings text: values of every kind read and written back, faulty
// lines reported with their line and kept, and a rewrite that changes only
// the lines of changed values.
#include <gtest/gtest.h>

#include <string>

#include "lib/settings/settings_text.h"
#include "tests/lib/settings/settings_fixture.h"

namespace {

using settings::SettingValue;

// The first column picks the table entry. A choice takes a name or an index, so "0" means the same
// as "off" and "3" is past the three names. Integers may carry a plus sign but no trailing text,
// and 1001 is just over the limit of 1000. Both sides of a size must lie within 320 to 16384,
// which refuses 100x600.
TEST(SettingValueTest, EachKindReadsItsFormsAndRefusesTheRest) {
  const struct {
    int spec;
    const char* text;
    bool ok;
    SettingValue value;
  } cases[] = {
      {0, "off", true, {0, 0}},          {0, "2", true, {2, 0}},           {0, "3", false, {}},  {0, "0", true, {0, 0}},
      {1, "ON", true, {1, 0}},           {1, "false", true, {0, 0}},       {1, "0", true, {0, 0}},
      {1, "maybe", false, {}},           {2, "0", true, {0, 0}},           {2, "+60", true, {60, 0}},
      {2, "1000", true, {1000, 0}},      {2, "1001", false, {}},           {2, "-1", false, {}},
      {2, "60fps", false, {}},           {2, "99999999999999999999", false, {}},
      {2, "", false, {}},                {3, "800x600", true, {800, 600}}, {3, "800X600", true, {800, 600}},
      {3, "800x", false, {}},            {3, "100x600", false, {}},        {3, "800x600x2", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No entry of the table allows -7, so a value that was written to by mistake cannot pass for
    // an untouched one.
    SettingValue value{-7, -7};
    std::string fault;
    EXPECT_EQ(settings::parseValue(fixture::kSpecs[c.spec], c.text, value, fault), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      // What is written reads back the same.
      SettingValue again;
      // Compares values, not texts: "ON" and "800X600" may be written back in another spelling.
      EXPECT_TRUE(settings::parseValue(fixture::kSpecs[c.spec], settings::formatValue(fixture::kSpecs[c.spec], value),
                                       again, fault));
      EXPECT_EQ(again, value);
    } else {
      // A refused text must leave the caller's value alone, which lets a default stay in place.
      EXPECT_EQ(value, (SettingValue{-7, -7}));
      EXPECT_FALSE(fault.empty());
    }
  }
}

// Every faulty row gives exactly one fault. Of two lines for the same key the first counts, so 1
// then 0 leaves 1. An unknown section is reported at its header and not again for the keys in it.
// After a broken header the next line is passed over, so mip_mode stays at 2.
TEST(SettingsTextTest, FaultyLinesAreReportedWithTheirLineAndLeaveTheirKeyAtItsDefault) {
  const struct {
    const char* text;
    int faultLine;        // 0: no fault
    const char* faultHas; // a piece of the fault's words
    // Expected values of the first two table entries, whose defaults are 2 and 1.
    int32_t mip;
    int32_t walls;
  } cases[] = {
      {"mip_mode = 1\nwalls = off\n", 0, "", 1, 0},
      {"# comment\n; other\n\n  mip_mode=0  \r\n", 0, "", 0, 1},
      {"mip_mode = 7\nwalls = off\n", 1, "'7' is not one of off, 1 or 2", 2, 0},
      {"walls = off\nspeed = 3\nmip_mode = 1\n", 2, "unknown key 'speed'", 1, 0},
      {"walls = off\nthis is no setting\n", 2, "is not a line 'key = value'", 2, 0},
      {"mip_mode = 1\nmip_mode = 0\n", 2, "already set on line 1", 1, 1},
      {"[sound]\nvolume = 3\n[keys]\nforward = 1\n", 1, "unknown section [sound]", 2, 1},
      {"[keys\nmip_mode = 1\n", 1, "not a section header", 2, 1},
      {"mip_mode = 1\n[keys]\nmip_mode = 0\n", 3, "unknown key 'mip_mode'", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    settings::ParsedSettings parsed;
    ASSERT_TRUE(settings::parseSettingsText(c.text, fixture::kTable, parsed));
    if (c.faultLine == 0) {
      // front() is read only if the check fails, and then the list is not empty.
      EXPECT_TRUE(parsed.faults.empty()) << parsed.faults.front().what;
    } else {
      ASSERT_EQ(parsed.faults.size(), 1u);
      EXPECT_EQ(parsed.faults[0].line, c.faultLine);
      EXPECT_NE(parsed.faults[0].what.find(c.faultHas), std::string::npos) << parsed.faults[0].what;
    }
    EXPECT_EQ(parsed.values[0].number, c.mip);
    EXPECT_EQ(parsed.values[1].number, c.walls);
  }
}

// The middle line is 8 + 1,048,576 bytes long, far over the limit of 1024. It must count as one
// line with one fault, not as a fault for each piece, and the line after it must still be read.
// Its key, walls, keeps the default of 1.
TEST(SettingsTextTest, ALongLineIsOneFaultAndTheLinesAroundItStillCount) {
  const std::string text = "mip_mode = 0\nwalls = " + std::string(1 << 20, 'x') + "\nfps_limit = 30\n";
  settings::ParsedSettings parsed;
  ASSERT_TRUE(settings::parseSettingsText(text, fixture::kTable, parsed));
  ASSERT_EQ(parsed.faults.size(), 1u);
  EXPECT_EQ(parsed.faults[0].line, 2);
  EXPECT_NE(parsed.faults[0].what.find("longer than 1024 bytes"), std::string::npos);
  EXPECT_EQ(parsed.values[0].number, 0);
  EXPECT_EQ(parsed.values[1].number, 1);
  EXPECT_EQ(parsed.values[2].number, 30);
}

TEST(SettingsTextTest, ControlBytesRefuseTheWholeText) {
  // The first text needs its length, 13 + 12 = 25 bytes, because the zero byte after "walls" would
  // otherwise end it.
  for (const std::string& text : {std::string("mip_mode = 1\nwalls\0= off\n", 25), std::string("\x01\x02\x7f\x03")}) {
    settings::ParsedSettings parsed;
    // This is the one kind of fault here that makes the parse itself return false; a bad line
    // elsewhere still gives true along with its entry in the list.
    EXPECT_FALSE(settings::parseSettingsText(text, fixture::kTable, parsed));
    ASSERT_EQ(parsed.faults.size(), 1u);
    EXPECT_NE(parsed.faults[0].what.find("not a text file"), std::string::npos);
    EXPECT_EQ(parsed.values[0].number, 2);  // the default, not the 1 before the junk
  }
}

TEST(SettingsTextTest, ARewriteChangesOnlyTheLinesOfChangedValues) {
  const struct {
    const char* before;
    int changed;  // table entry changed, -1 none
    SettingValue to;
    const char* after;
  } cases[] = {
      // Nothing changed: every line as it was, unknown ones included, and
      // a last line without an end stays so.
      {"# mine\nmip_mode = 1\nspeed = 3\n[keys]\nforward = 40\n[sound]\nvolume = 9", -1, {},
       "# mine\nmip_mode = 1\nspeed = 3\n[keys]\nforward = 40\n[sound]\nvolume = 9"},
      {"mip_mode = 1", 0, {0, 0}, "mip_mode = off"},
      // A line after it gives it its end.
      {"mip_mode = 1", 1, {0, 0}, "mip_mode = 1\n# walls drawn (on or off)\nwalls = off\n"},
      // A changed setting the file lacks goes after the last line of its section.
      {"# mine\nmip_mode = 1\nspeed = 3\n[keys]\nforward = 40\n", 2, {25, 0},
       "# mine\nmip_mode = 1\nspeed = 3\n# frames per second, 0 = no limit (0 to 1000)\nfps_limit = 25\n"
       "[keys]\nforward = 40\n"},
      // A changed value replaces its line in place, comments around it stay.
      {"mip_mode=1\n# walls\nwalls = on\nfps_limit = 0\nwindow_size = 640x480\n[keys]\nforward = 38\n", 1, {0, 0},
       "mip_mode=1\n# walls\nwalls = off\nfps_limit = 0\nwindow_size = 640x480\n[keys]\nforward = 38\n"},
      // A bad value's line is where its new value goes.
      {"mip_mode = 9\nwalls = on\nfps_limit = 0\nwindow_size = 640x480\n[keys]\nforward = 38\n", 0, {1, 0},
       "mip_mode = 1\nwalls = on\nfps_limit = 0\nwindow_size = 640x480\n[keys]\nforward = 38\n"},
      // A key of a section the file lacks gets the section at the end.
      {"mip_mode = 2\nwalls = on\nfps_limit = 0\nwindow_size = 640x480\n", 4, {87, 0},
       "mip_mode = 2\nwalls = on\nfps_limit = 0\nwindow_size = 640x480\n"
       "\n[keys]\n# key code of forward (0 to 255)\nforward = 87\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    settings::ParsedSettings parsed;
    ASSERT_TRUE(settings::parseSettingsText(c.before, fixture::kTable, parsed));
    std::vector<SettingValue> values = parsed.values;
    if (c.changed >= 0) values[c.changed] = c.to;
    EXPECT_EQ(settings::composeSettingsText(parsed, fixture::kTable, values, "# heading\n"), c.after);
  }
}

// How the user's editor wrote the file stays: a UTF-8 byte-order mark is
// skipped when read (the first line counts, without an invisible character
// in any message) and written again; CRLF line ends are kept for the lines
// read, and new and changed lines get them too.
TEST(SettingsTextTest, AByteOrderMarkAndTheLineEndsOfTheFileAreKept) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    std::string before;
    int changed;  // table entry changed
    SettingValue to;
    std::string after;
  } cases[] = {
      {mark + "mip_mode = 1\nwalls = on\n", 1, {0, 0}, mark + "mip_mode = 1\nwalls = off\n"},
      {mark + "mip_mode = 1\n", 2, {60, 0},
       mark + "mip_mode = 1\n# frames per second, 0 = no limit (0 to 1000)\nfps_limit = 60\n"},
      {mark, 2, {60, 0}, ""},  // no lines: the whole file from the table, after its mark
      {"mip_mode = 1\r\n# mine\r\nwalls = on\r\n", 1, {0, 0}, "mip_mode = 1\r\n# mine\r\nwalls = off\r\n"},
      {"mip_mode = 1\r\n", 2, {60, 0},
       "mip_mode = 1\r\n# frames per second, 0 = no limit (0 to 1000)\r\nfps_limit = 60\r\n"},
      {"mip_mode = 1\r\n", 4, {87, 0},
       "mip_mode = 1\r\n\r\n[keys]\r\n# key code of forward (0 to 255)\r\nforward = 87\r\n"},
      {mark + "walls = on\r\nmip_mode = 1", 2, {60, 0},
       mark + "walls = on\r\nmip_mode = 1\r\n# frames per second, 0 = no limit (0 to 1000)\r\nfps_limit = 60\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    settings::ParsedSettings parsed;
    ASSERT_TRUE(settings::parseSettingsText(c.before, fixture::kTable, parsed));
    EXPECT_TRUE(parsed.faults.empty()) << parsed.faults.front().what;
    if (c.before.find("mip_mode = 1") != std::string::npos) {
      EXPECT_EQ(parsed.values[0].number, 1);
    }
    std::vector<SettingValue> values = parsed.values;
    values[c.changed] = c.to;
    const std::string after = settings::composeSettingsText(parsed, fixture::kTable, values, "# heading\n");
    if (c.after.empty()) {
      EXPECT_EQ(after.rfind(mark + "# heading\n", 0), 0u) << after;
      settings::ParsedSettings again;
      ASSERT_TRUE(settings::parseSettingsText(after, fixture::kTable, again));
      EXPECT_TRUE(again.faults.empty());
      EXPECT_EQ(again.values[c.changed], c.to);
    } else {
      EXPECT_EQ(after, c.after);
    }
  }
}

// With no parsed lines at all, the text consists of the heading and every setting. The changed
// values cover a choice, a size and a key in a section; the other two stay at their defaults and
// must come back as well.
TEST(SettingsTextTest, AFileWrittenFromNothingReadsBackEveryValueWithoutFaults) {
  std::vector<SettingValue> values = settings::defaultValues(fixture::kTable);
  values[0] = {0, 0};
  values[3] = {1920, 1080};
  values[4] = {65, 0};
  const std::string text = settings::composeSettingsText(settings::ParsedSettings{}, fixture::kTable, values,
                                                         "# made by the test\n");
  EXPECT_EQ(text.rfind("# made by the test\n", 0), 0u);
  settings::ParsedSettings parsed;
  ASSERT_TRUE(settings::parseSettingsText(text, fixture::kTable, parsed));
  EXPECT_TRUE(parsed.faults.empty());
  // Compares all five entries, so a setting left out of the text would show here if its value is
  // not the default.
  EXPECT_EQ(parsed.values, values);
}

}  // namespace
