// The settings file as text: "key = value" lines, "[section]" headers,
// comments on lines of their own beginning with '#' or ';', blank lines.
// Reading keeps every line as it was, so that writing the file again changes
// only the lines of values that changed: comments, unknown keys, unknown
// sections and even faulty lines stay the user's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lib/settings/setting.h"

namespace settings {

// The longest line read; a longer one is a fault (and kept as it was).
constexpr size_t kMaxLineBytes = 1024;

struct TextLine {
  std::string text;     // as in the file, without its line end
  std::string section;  // the section the line belongs to ("" before any header)
  std::string key;      // for a "key = value" line, else empty
  int setting = -1;     // the table entry this line set, -1 when it set none
};

// One fault of the text: the line (1 for the first) and what is wrong.
struct TextFault {
  int line;
  std::string what;
};

struct ParsedSettings {
  std::vector<TextLine> lines;
  std::vector<SettingValue> values;  // one per table entry: from the file, or the default
  std::vector<TextFault> faults;
  // How the text was written, so that a rewrite writes it the same way: a
  // UTF-8 byte-order mark before the first line, the line end of its first
  // line ("\r\n" or "\n"), and whether its last line has an end.
  bool byteOrderMark = false;
  std::string lineEnd = "\n";
  bool endsWithLineEnd = true;
};

// Reads the text against the table. A UTF-8 byte-order mark at the start is
// skipped (an editor's, not a character of the first line). Every entry starts at its default; a
// line that is malformed, too long, names an unknown key or section, gives
// a bad value, or sets a key a second time is a fault and leaves the
// setting as it was. Text that is not text (a NUL or another control byte
// than tab and carriage return) is refused whole: false with one fault, all
// values the defaults.
bool parseSettingsText(std::string_view text, const SettingsTable& table, ParsedSettings& parsed);

// The text of the file with these values. The lines read stay as they were,
// except the line of each setting whose value differs from the value read
// (a setting without a line gets one, with its comment, at the end of its
// section). The byte-order mark, the line end and a last line without an
// end are kept as read. With no lines read, the whole file from the table:
// a heading, then each setting with its comment.
std::string composeSettingsText(const ParsedSettings& parsed, const SettingsTable& table,
                                const std::vector<SettingValue>& values, const char* heading);

// The defaults of the table, one per entry.
std::vector<SettingValue> defaultValues(const SettingsTable& table);

}  // namespace settings
