// Reading and writing one value of a setting, checked against its kind and
// range.
#include "lib/settings/setting.h"

#include <charconv>

namespace settings {
namespace {

// Folds only A to Z, independent of the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A plain decimal integer: an optional sign and digits, nothing else.
bool parseInteger(std::string_view text, int64_t& number) {
  if (text.empty()) return false;
  // std::from_chars takes a minus sign but not a plus, so a leading plus is stepped over here.
  size_t start = text[0] == '+' ? 1 : 0;
  if (start == text.size()) return false;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(first, last, number);
  // Both checks are needed: ec catches text with no digits and numbers too large for 64 bits, ptr
  // catches trailing text. For "12px" number already holds 12 although the result is false, so
  // callers must not use it after a failure.
  return result.ec == std::errc() && result.ptr == last;
}

// What a fault quotes of the text: at most 40 bytes, so a hostile value
// cannot make the message long.
std::string quoted(std::string_view text) {
  std::string out = "'";
  out += text.substr(0, 40);
  if (text.size() > 40) out += "...";
  return out + "'";
}

std::string range(const SettingSpec& spec) {
  return std::to_string(spec.minimum) + " to " + std::to_string(spec.maximum);
}

// A negative heightMinimum means that the height shares the width's minimum.
int32_t leastHeight(const SettingSpec& spec) { return spec.heightMinimum >= 0 ? spec.heightMinimum : spec.minimum; }

// The sizes a kSize setting takes, in words.
std::string sizeRange(const SettingSpec& spec) {
  if (leastHeight(spec) == spec.minimum) return range(spec) + " each";
  // A minimum of 320, a height minimum of 200 and a maximum of 4096 give "320x200 to 4096x4096";
  // the maximum applies to both sides.
  return std::to_string(spec.minimum) + "x" + std::to_string(leastHeight(spec)) + " to " +
         std::to_string(spec.maximum) + "x" + std::to_string(spec.maximum);
}

// Thousandths as the shortest decimal: 1000 "1", 250 "0.25", -1500 "-1.5".
std::string decimal(int32_t thousandths) {
  // Widened before the negation, because the lowest int32_t has no positive counterpart in 32
  // bits.
  const int64_t magnitude = thousandths < 0 ? -int64_t{thousandths} : thousandths;
  std::string out;
  // The sign is written separately, since -500 has a whole part of 0 that could not carry it.
  if (thousandths < 0) out.push_back('-');
  out.append(std::to_string(magnitude / 1000));
  int64_t fraction = magnitude % 1000;
  if (fraction == 0) return out;
  // Adding 1000 keeps the leading zeros: a fraction of 50 becomes "1050", then "050", and without
  // its trailing zero "05", so 1050 reads "1.05". The fraction is not 0 here, so trimming always
  // stops at a digit.
  std::string places = std::to_string(1000 + fraction).substr(1);
  while (places.back() == '0') places.pop_back();
  out.push_back('.');
  return out.append(places);
}

// "D", "D.", "D.D", "D.DD", "D.DDD" with an optional sign, in thousandths.
bool parseDecimal(std::string_view text, int64_t& thousandths) {
  const size_t point = text.find('.');
  int64_t whole = 0;
  std::string_view integral = text.substr(0, point);
  if (integral.empty() || integral == "-" || integral == "+") {
    if (point == std::string_view::npos) return false;
    // A missing whole part counts as zero, so ".5" and "-.5" are accepted.
    integral = integral.empty() ? "0" : integral == "-" ? "-0" : "0";
  }
  // The bound keeps the multiplication by 1000 well inside 64 bits; the setting's own range is
  // checked by parseValue.
  if (!parseInteger(integral, whole) || whole > 10000000 || whole < -10000000) return false;
  int64_t fraction = 0;
  if (point != std::string_view::npos) {
    const std::string_view places = text.substr(point + 1);
    if (places.size() > 3 || (places.empty() && point == 0)) return false;
    for (const char c : places) {
      if (c < '0' || c > '9') return false;
    }
    // Missing places count as zeros: the 5 of "1.5" becomes 5, 50, then 500.
    for (size_t i = 0; i < 3; ++i) fraction = fraction * 10 + (i < places.size() ? places[i] - '0' : 0);
  }
  // The sign is read from the text because "-0.5" has a whole part of 0, which loses it. For
  // "-1.5" the sum is -1000 - 500 = -1500.
  const bool negative = !text.empty() && text[0] == '-';
  thousandths = whole * 1000 + (negative ? -fraction : fraction);
  return true;
}

std::string nameList(const SettingSpec& spec) {
  std::string out;
  for (int32_t i = 0; i < spec.nameCount; ++i) {
    // The last name is joined with "or" and the earlier ones with commas, as in "a, b or c".
    if (i > 0) out += i + 1 == spec.nameCount ? " or " : ", ";
    out += spec.names[i];
  }
  return out;
}

}  // namespace

// Names must match exactly, including case. The first match wins, and -1 means there is none.
int SettingsTable::find(std::string_view section, std::string_view key) const {
  for (size_t i = 0; i < count; ++i) {
    if (section == specs[i].section && key == specs[i].key) return static_cast<int>(i);
  }
  return -1;
}

bool SettingsTable::hasSection(std::string_view section) const {
  for (size_t i = 0; i < count; ++i) {
    if (section == specs[i].section) return true;
  }
  return false;
}

// On success value is set and fault is left alone; on failure fault is set and value keeps its old
// content, so a caller can keep a default in it.
bool parseValue(const SettingSpec& spec, std::string_view text, SettingValue& value, std::string& fault) {
  switch (spec.kind) {
    case SettingKind::kBool: {
      static const char* const kOn[] = {"on", "true", "yes", "1"};
      static const char* const kOff[] = {"off", "false", "no", "0"};
      for (const char* word : kOn) {
        if (sameIgnoringCase(text, word)) {
          value = SettingValue{1, 0};
          return true;
        }
      }
      for (const char* word : kOff) {
        if (sameIgnoringCase(text, word)) {
          value = SettingValue{0, 0};
          return true;
        }
      }
      fault = quoted(text) + " is not on or off";
      return false;
    }
    case SettingKind::kInteger: {
      int64_t number = 0;
      // The range is checked on the 64-bit number, so the narrowing below cannot change it.
      if (!parseInteger(text, number) || number < spec.minimum || number > spec.maximum) {
        fault = quoted(text) + " is not a whole number from " + range(spec);
        return false;
      }
      value = SettingValue{static_cast<int32_t>(number), 0};
      return true;
    }
    case SettingKind::kChoice:
      // Names are tried before indices, so a name made of digits would win over the index it
      // spells.
      for (int32_t i = 0; i < spec.nameCount; ++i) {
        if (sameIgnoringCase(text, spec.names[i])) {
          value = SettingValue{i, 0};
          return true;
        }
      }
      // The index itself counts too: mip_mode = 0 is off.
      if (int64_t index = 0; parseInteger(text, index) && text[0] != '+' && index >= 0 && index < spec.nameCount) {
        value = SettingValue{static_cast<int32_t>(index), 0};
        return true;
      }
      fault = quoted(text) + " is not one of " + nameList(spec);
      return false;
    case SettingKind::kSize: {
      const size_t x = text.find_first_of("xX");
      int64_t width = 0;
      int64_t height = 0;
      // The missing separator is tested first, because the substr calls below need a real
      // position. The split is at the first x, so "640x480x2" fails: "480x2" is not an integer.
      if (x == std::string_view::npos || !parseInteger(text.substr(0, x), width) ||
          !parseInteger(text.substr(x + 1), height) || width < spec.minimum || width > spec.maximum ||
          height < leastHeight(spec) || height > spec.maximum) {
        fault = quoted(text) + " is not a size WIDTHxHEIGHT " +
                (leastHeight(spec) == spec.minimum ? "with each from " + range(spec) : "from " + sizeRange(spec));
        return false;
      }
      value = SettingValue{static_cast<int32_t>(width), static_cast<int32_t>(height)};
      return true;
    }
    case SettingKind::kDecimal: {
      int64_t thousandths = 0;
      // The limits of a decimal setting are in thousandths like the value: a minimum of 250 means
      // 0.25.
      if (!parseDecimal(text, thousandths) || thousandths < spec.minimum || thousandths > spec.maximum) {
        fault = quoted(text) + " is not a number from " + decimal(spec.minimum) + " to " + decimal(spec.maximum) +
                " with at most three decimals";
        return false;
      }
      value = SettingValue{static_cast<int32_t>(thousandths), 0};
      return true;
    }
    case SettingKind::kNamed: {
      int32_t number = 0;
      // The setting's own parser alone decides what is valid; minimum and maximum are not applied
      // to a named value.
      if (spec.parseName == nullptr || !spec.parseName(text, number)) {
        fault = quoted(text) + " is not " + (spec.namedValues != nullptr ? spec.namedValues : "a known name");
        return false;
      }
      value = SettingValue{number, 0};
      return true;
    }
  }
  fault = "unknown kind of setting";
  return false;
}

std::string formatValue(const SettingSpec& spec, const SettingValue& value) {
  switch (spec.kind) {
    case SettingKind::kBool: return value.number != 0 ? "on" : "off";
    case SettingKind::kInteger: return std::to_string(value.number);
    case SettingKind::kChoice:
      // An index out of range falls back to the first name, so a choice setting needs at least one
      // name.
      return value.number >= 0 && value.number < spec.nameCount ? spec.names[value.number] : spec.names[0];
    case SettingKind::kSize: return std::to_string(value.number) + "x" + std::to_string(value.second);
    case SettingKind::kDecimal: return decimal(value.number);
    case SettingKind::kNamed: return spec.formatName != nullptr ? spec.formatName(value.number) : std::string();
  }
  return std::string();
}

// Builds on the same helpers as the faults of parseValue, so the help text and the error messages
// state the same limits.
std::string describeValues(const SettingSpec& spec) {
  switch (spec.kind) {
    case SettingKind::kBool: return "on or off";
    case SettingKind::kInteger: return range(spec);
    case SettingKind::kChoice: return nameList(spec);
    case SettingKind::kSize: return "WIDTHxHEIGHT, " + sizeRange(spec);
    case SettingKind::kDecimal: return decimal(spec.minimum) + " to " + decimal(spec.maximum);
    case SettingKind::kNamed: return spec.namedValues != nullptr ? spec.namedValues : "a name";
  }
  return std::string();
}

}  // namespace settings
