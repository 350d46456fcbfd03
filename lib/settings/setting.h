// One setting of a settings table: its section and key, its kind of value
// with the range or names it may take, its default and the comment written
// above it. The table itself belongs to the program (app/settings_table.h);
// these are the pieces every table is made of, and the checked reading and
// canonical writing of one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// A value of any kind: a flag or number or the index of a name in `number`,
// a size as number x second.
struct SettingValue {
  int32_t number = 0;
  int32_t second = 0;
  bool operator==(const SettingValue&) const = default;
};

enum class SettingKind : uint8_t {
  kBool,     // on / off (also true / false, yes / no, 1 / 0)
  kInteger,  // a decimal integer in [minimum, maximum]
  kChoice,   // one of names[0 .. nameCount), or its index; the value is the index
  kSize,     // WIDTHxHEIGHT, each in [minimum, maximum] (the height from heightMinimum when set)
  kDecimal,  // a decimal with up to three places ("1", "0.25"); the value is in thousandths, as are the limits
  kNamed,    // a name that parseName turns into the number (and formatName back)
};

struct SettingSpec {
  const char* section;  // "" for the top of the file, else the [section] it belongs in
  const char* key;      // lower case letters, digits and '_'
  SettingKind kind;
  int32_t minimum;
  int32_t maximum;
  const char* const* names;  // kChoice only
  int32_t nameCount;
  SettingValue defaultValue;
  const char* comment;  // one line, written above the key
  // kNamed only: the number of a name (false for a name it does not know),
  // the name of a number, and the words for what may be given.
  bool (*parseName)(std::string_view text, int32_t& number) = nullptr;
  std::string (*formatName)(int32_t number) = nullptr;
  const char* namedValues = nullptr;
  // kSize only: the least height, when it differs from the least width
  // (-1: minimum for both).
  int32_t heightMinimum = -1;
};

// A table of settings: its entries in the order they are written.
struct SettingsTable {
  const SettingSpec* specs;
  size_t count;
  // The index of the setting with this section and key, or -1.
  int find(std::string_view section, std::string_view key) const;
  // True when some setting lives in this section.
  bool hasSection(std::string_view section) const;
};

// Reads text as a value of the setting. False with the fault in words
// ("'7' is not one of off, 1, 2"); value is then untouched.
bool parseValue(const SettingSpec& spec, std::string_view text, SettingValue& value, std::string& fault);

// The value as the file writes it; parseValue reads it back to the same value.
std::string formatValue(const SettingSpec& spec, const SettingValue& value);

// The values every kind and range allows, in words, for comments and usage
// texts: "on or off", "0 to 1000", "off, 1 or 2", "WxH, 320 to 16384 each".
std::string describeValues(const SettingSpec& spec);

}  // namespace settings
