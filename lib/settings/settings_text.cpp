// Parsing the settings text line by line, and writing it back with only the
// changed values replaced.
#include "lib/settings/settings_text.h"

namespace settings {
namespace {

// Only the end sheds '\r': lines are split at '\n', so a line of a "\r\n" file still carries its
// '\r' here. The result is a view into text and lives no longer than it does.
std::string_view trim(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  size_t end = text.size();
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return text.substr(start, end - start);
}

bool isKeyCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// Section names pass through this test as well as keys, so "[Keys]" with a capital is a faulty
// header, not an unknown section.
bool isKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!isKeyCharacter(c)) return false;
  }
  return true;
}

// A fault quotes at most 40 bytes of the user's text.
std::string shown(std::string_view text) {
  std::string out(text.substr(0, 40));
  if (text.size() > 40) out += "...";
  return out;
}

std::string lineOf(const SettingSpec& spec, const SettingValue& value) {
  return std::string(spec.key) + " = " + formatValue(spec, value);
}

// An entry without a comment of its own (one of a section of alike entries,
// which the file's heading describes) is written as its line alone. Each
// line ends in lineEnd, the file's own.
void appendSetting(std::string& out, const SettingSpec& spec, const SettingValue& value, const std::string& lineEnd) {
  // The pointer is tested before its first character, so an entry may have either a null or an
  // empty comment.
  if (spec.comment != nullptr && spec.comment[0] != '\0') {
    out += std::string("# ") + spec.comment + " (" + describeValues(spec) + ")" + lineEnd;
  }
  out += lineOf(spec, value) + lineEnd;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool endsWithCarriageReturn(const std::string& text) { return !text.empty() && text.back() == '\r'; }

}  // namespace

std::vector<SettingValue> defaultValues(const SettingsTable& table) {
  std::vector<SettingValue> values;
  values.reserve(table.count);
  for (size_t i = 0; i < table.count; ++i) values.push_back(table.specs[i].defaultValue);
  return values;
}

bool parseSettingsText(std::string_view text, const SettingsTable& table, ParsedSettings& parsed) {
  parsed = ParsedSettings{};
  parsed.values = defaultValues(table);
  // substr clamps to the text's length, so a text shorter than the mark just compares unequal. The
  // mark has to go before the lines are split, or a first line "[keys]" would not begin with '['.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    parsed.byteOrderMark = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  // The first line end alone decides for the whole file; firstEnd > 0 keeps the look-back inside
  // the text when it opens with '\n'.
  if (const size_t firstEnd = text.find('\n'); firstEnd != std::string_view::npos && firstEnd > 0 &&
                                                 text[firstEnd - 1] == '\r') {
    parsed.lineEnd = "\r\n";
  }
  parsed.endsWithLineEnd = text.empty() || text.back() == '\n';

  // The whole text is checked before any line is taken, so a refusal leaves lines empty and the
  // values at their defaults. loadSettingsFile quotes faults.front() after a false return, so a
  // fault must be pushed before returning.
  int lineNumber = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, the bytes of UTF-8 letters would be negative and fall below 0x20
    // without this cast.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') ++lineNumber;
    if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') {
      parsed.faults.push_back({lineNumber, "not a text file (control byte " + std::to_string(c) + ")"});
      return false;
    }
  }

  // 0 can stand for "not set yet" because lines count from 1.
  std::vector<int> setAt(table.count, 0);  // the line that set each entry
  std::string section;
  bool sectionKnown = true;
  lineNumber = 0;
  size_t start = 0;
  // A final '\n' starts no further line: "a\nb\n" gives two lines, and endsWithLineEnd remembers
  // the end.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;

    TextLine line;
    line.text = std::string(raw);
    const auto fault = [&](std::string what) { parsed.faults.push_back({lineNumber, std::move(what)}); };
    const std::string_view content = trim(raw);

    // The length includes a trailing '\r'. The line's key stays empty, so composeSettingsText
    // cannot pick this line to overwrite.
    if (raw.size() > kMaxLineBytes) {
      line.section = section;
      fault("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    } else if (content.empty() || content[0] == '#' || content[0] == ';') {
      line.section = section;
    } else if (content[0] == '[') {
      // Blanks inside the brackets are dropped, so "[ keys ]" names "keys"; "[]" or a missing ']'
      // gives an empty name, which isKey rejects.
      const std::string_view name = content.size() >= 2 && content.back() == ']'
                                        ? trim(content.substr(1, content.size() - 2))
                                        : std::string_view();
      if (!isKey(name)) {
        fault("'" + shown(content) + "' is not a section header [name]");
        sectionKnown = false;
        section = "?";  // lines up to the next header belong to no known section
      } else {
        // A section may be opened again further down; setAt is indexed by table entry, so a key
        // repeated there is still caught.
        section = std::string(name);
        sectionKnown = table.hasSection(section);
        if (!sectionKnown) fault("unknown section [" + section + "]; its lines are kept and not used");
      }
      line.section = section;
    } else {
      line.section = section;
      // The first '=' splits the line, so in "a = b=c" the value is "b=c".
      const size_t equals = content.find('=');
      const std::string_view key = equals == std::string_view::npos ? std::string_view() : trim(content.substr(0, equals));
      if (equals == std::string_view::npos || !isKey(key)) {
        if (sectionKnown) fault("'" + shown(content) + "' is not a line 'key = value'");
      } else {
        // The key is kept even if the value turns out bad, which lets composeSettingsText find the
        // line and replace it in place.
        line.key = std::string(key);
        const std::string_view valueText = trim(content.substr(equals + 1));
        const int entry = table.find(section, key);
        if (!sectionKnown) {
          // Reported once, with its header.
        } else if (entry < 0) {
          fault("unknown key '" + line.key + "'; the line is kept and not used");
        } else if (setAt[entry] != 0) {
          fault("'" + line.key + "' was already set on line " + std::to_string(setAt[entry]) +
                "; this line is not used");
        } else {
          std::string why;
          SettingValue value;
          if (parseValue(table.specs[entry], valueText, value, why)) {
            parsed.values[entry] = value;
            line.setting = entry;
            setAt[entry] = lineNumber;
          } else {
            fault("'" + line.key + "': " + why + "; the default " +
                  formatValue(table.specs[entry], table.specs[entry].defaultValue) + " is used");
          }
        }
      }
    }
    // Faulty lines are stored too, so lines[n] is line n + 1 of the text and a rewrite loses none.
    parsed.lines.push_back(std::move(line));
  }
  return true;
}

// Both values and parsed.values are indexed by table entry and need at least table.count elements.
std::string composeSettingsText(const ParsedSettings& parsed, const SettingsTable& table,
                                const std::vector<SettingValue>& values, const char* heading) {
  std::string out;
  if (parsed.byteOrderMark) out += kByteOrderMark;
  const std::string& lineEnd = parsed.lineEnd;
  if (parsed.lines.empty()) {
    if (heading != nullptr) out += heading;
    std::string section;
    for (size_t i = 0; i < table.count; ++i) {
      const SettingSpec& spec = table.specs[i];
      // Entries of the "" section get no header as long as they come first. A header is written at
      // each change of section, so a section's entries must be adjacent in the table.
      if (section != spec.section) {
        section = spec.section;
        out += "\n[" + section + "]\n";
      }
      out += "\n";
      appendSetting(out, spec, values[i], "\n");
    }
    return out;
  }

  // Which line each changed setting goes on: the line that set it, else the
  // first line that named its key (with a bad value), else a new line.
  std::vector<std::string> lines;
  std::vector<std::string> sectionOfLine;
  for (const TextLine& line : parsed.lines) {
    lines.push_back(line.text);
    sectionOfLine.push_back(line.section);
  }
  std::vector<bool> placed(table.count, false);
  for (size_t i = 0; i < table.count; ++i) {
    // The comparison is with what was read, not with a change flag, so a setting the file lacks is
    // not added while it keeps its default.
    if (values[i] == parsed.values[i]) {
      placed[i] = true;  // unchanged: whatever the file says stays
      continue;
    }
    int at = -1;
    // The condition at < 0 ends this search at the first hit and also skips the next loop.
    for (size_t n = 0; n < parsed.lines.size() && at < 0; ++n) {
      if (parsed.lines[n].setting == static_cast<int>(i)) at = static_cast<int>(n);
    }
    for (size_t n = 0; n < parsed.lines.size() && at < 0; ++n) {
      if (parsed.lines[n].section == table.specs[i].section && parsed.lines[n].key == table.specs[i].key &&
          parsed.lines[n].text.size() <= kMaxLineBytes) {
        at = static_cast<int>(n);
      }
    }
    if (at >= 0) {
      // A changed line keeps the end it had.
      lines[at] = lineOf(table.specs[i], values[i]) + (endsWithCarriageReturn(lines[at]) ? "\r" : "");
      placed[i] = true;
    }
  }
  // A setting the file lacks: after the last line of its section.
  std::vector<std::string> extra(lines.size() + 1);
  std::string trailing;
  for (size_t i = 0; i < table.count; ++i) {
    if (placed[i]) continue;
    const SettingSpec& spec = table.specs[i];
    int last = -1;
    bool seen = false;
    // The scan runs to the end, so a section opened twice is extended at its last stretch. A
    // header line counts as part of its section, so a section with nothing under it is found too.
    for (size_t n = 0; n < lines.size(); ++n) {
      if (sectionOfLine[n] == spec.section) {
        last = static_cast<int>(n);
        seen = true;
      }
    }
    std::string block;
    appendSetting(block, spec, values[i], lineEnd);
    if (seen) {
      // Appending keeps several new settings of one section in table order; if its last line has
      // index 4, they gather in extra[5].
      extra[last + 1] += block;
    } else if (std::string(spec.section).empty()) {
      // No line lies outside a section here, so the setting must precede the first header or it
      // would be read as part of that section.
      extra[0] += block;
    } else {
      // The header is added with the first setting of a new section and found again by the later
      // ones. Blocks always join the end of trailing, which again needs a section's entries to be
      // adjacent.
      if (trailing.find("[" + std::string(spec.section) + "]" + lineEnd) == std::string::npos) {
        trailing += lineEnd + "[" + std::string(spec.section) + "]" + lineEnd;
      }
      trailing += block;
    }
  }
  // Each line read ends as it did ('\r' stays in its text); a last line
  // without an end gets one only when something follows it.
  const bool nothingAfter = extra[lines.size()].empty() && trailing.empty();
  for (size_t n = 0; n < lines.size(); ++n) {
    out += extra[n];
    out += lines[n];
    const bool last = n + 1 == lines.size();
    if (!last || parsed.endsWithLineEnd) {
      out += '\n';
    } else if (!nothingAfter) {
      // A last line "a = 1" in a "\r\n" file gets the full "\r\n", but one already ending in '\r'
      // needs only '\n'.
      out += endsWithCarriageReturn(lines[n]) ? std::string("\n") : lineEnd;
    }
  }
  out += extra[lines.size()];
  out += trailing;
  return out;
}

}  // namespace settings
