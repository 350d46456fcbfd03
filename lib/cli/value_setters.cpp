// The setters of the option tables and the readers they are made of.
#include "lib/cli/value_setters.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace cli {

// Text becomes checked values in two layers. The readers parse one value at a position, report
// where it ended and leave their outputs alone on failure. The setter factories wrap them in
// lambdas that also demand the end of the text, then store the value or fill in reason. The
// lambdas hold references or pointers to their targets, so a target must outlive the setter made
// for it, and a refused value leaves the target unchanged.
bool readInteger(const char* text, const char*& end, int low, int high, int& value) {
  const char* c = text;
  // With low at 0 or above the '-' is not skipped, so the digit test below refuses it.
  const bool negative = *c == '-' && low < 0;
  if (negative) ++c;
  if (*c < '0' || *c > '9') return false;
  // Accumulated in a 64-bit number that stops growing past the range, so
  // that a long run of digits cannot overflow.
  long long magnitude = 0;
  // The larger distance from zero of the two bounds. low is widened before it is negated, since
  // negating the smallest int would overflow.
  const long long widest = high > -static_cast<long long>(low) ? high : -static_cast<long long>(low);
  const long long limit = widest + 1;
  for (; *c >= '0' && *c <= '9'; ++c) {
    // Later digits are still passed over, but no longer added. For 0 to 2 the limit is 3: "12345"
    // grows to 1, then 12, stays there and fails the range check.
    if (magnitude <= limit) magnitude = magnitude * 10 + (*c - '0');
  }
  const long long parsed = negative ? -magnitude : magnitude;
  if (parsed < low || parsed > high) return false;
  end = c;
  value = static_cast<int>(parsed);
  return true;
}

bool readReal(const char* text, const char*& end, float& value) {
  // strtof would skip leading spaces and take a '+'; neither is a number here.
  if (*text != '-' && *text != '.' && (*text < '0' || *text > '9')) return false;
  // strtof sets errno on a range error but does not reset it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  char* stop = nullptr;
  const float parsed = std::strtof(text, &stop);
  // stop == text catches a lone "-" or "."; isfinite catches "-inf" and "-nan", which pass the
  // first-character test.
  if (stop == text || errno == ERANGE || !std::isfinite(parsed)) return false;
  end = stop;
  value = parsed;
  return true;
}

bool readSize(const char* text, int low, int high, int& width, int& height) {
  const char* end = nullptr;
  int w = 0, h = 0;
  if (!readInteger(text, end, low, high, w) || *end != 'x') return false;
  // In "640x480" the first read stops at 'x' and the second starts one past it; "640x" fails here
  // because no digit follows.
  if (!readInteger(end + 1, end, low, high, h) || *end != '\0') return false;
  width = w;
  height = h;
  return true;
}

Setter flag(bool& target) {
  return [&target](const char*, std::string&) {
    target = true;
    return true;
  };
}

Setter path(std::string& target) {
  return [&target](const char* value, std::string& reason) {
    if (*value == '\0') {
      reason = "an empty name";
      return false;
    }
    target = value;
    return true;
  };
}

Setter integer(int& target, int low, int high) {
  return [&target, low, high](const char* value, std::string& reason) {
    const char* end = nullptr;
    int parsed = 0;
    if (!readInteger(value, end, low, high, parsed) || *end != '\0') {
      reason = "not a whole number from " + std::to_string(low) + " to " + std::to_string(high);
      return false;
    }
    target = parsed;
    return true;
  };
}

Setter real(float& target) {
  return [&target](const char* value, std::string& reason) {
    const char* end = nullptr;
    float parsed = 0;
    if (!readReal(value, end, parsed) || *end != '\0') {
      reason = "not a finite number";
      return false;
    }
    target = parsed;
    return true;
  };
}

Setter realPair(float& x, float& y) {
  return [&x, &y](const char* value, std::string& reason) {
    const char* end = nullptr;
    float first = 0, second = 0;
    if (!readReal(value, end, first) || *end != ',' || !readReal(end + 1, end, second) || *end != '\0') {
      reason = "not two finite numbers X,Y";
      return false;
    }
    x = first;
    y = second;
    return true;
  };
}

Setter size(int& width, int& height, int low, int high) {
  return [&width, &height, low, high](const char* value, std::string& reason) {
    // The targets can be passed directly because readSize writes them only after both sides have
    // been accepted.
    if (!readSize(value, low, high, width, height)) {
      reason = "not WIDTHxHEIGHT with each side from " + std::to_string(low) + " to " + std::to_string(high);
      return false;
    }
    return true;
  };
}

Setter choice(int& target, std::initializer_list<const char*> words) {
  // The words are copied because the array behind an initializer_list does not outlive the call,
  // while the setter does.
  std::vector<std::string> known(words.begin(), words.end());
  return [&target, known = std::move(known)](const char* value, std::string& reason) {
    for (size_t i = 0; i < known.size(); ++i) {
      // The match is exact, case included: with the words "off", "on", the value "on" stores 1.
      if (known[i] == value) {
        target = static_cast<int>(i);
        return true;
      }
    }
    reason = "not one of";
    for (size_t i = 0; i < known.size(); ++i) reason += (i == 0 ? " " : ", ") + known[i];
    return false;
  };
}

Setter integerList(std::vector<ListField> fields, size_t required) {
  return [fields = std::move(fields), required](const char* value, std::string& reason) {
    // Numbers are gathered here first, so a fault in a later field leaves the earlier targets
    // untouched.
    std::vector<int> parsed;
    const char* at = value;
    bool ok = true;
    while (ok && parsed.size() < fields.size()) {
      const ListField& field = fields[parsed.size()];
      const char* end = nullptr;
      int number = 0;
      ok = readInteger(at, end, field.low, field.high, number);
      if (!ok) break;
      parsed.push_back(number);
      at = end;
      if (*at != ',') break;
      ++at;  // a comma must be followed by the next number
      // Refuses a comma after the last field, which would otherwise leave at on the closing zero
      // and pass. A trailing comma before that fails in the next readInteger.
      ok = parsed.size() < fields.size();
    }
    if (!ok || *at != '\0' || parsed.size() < required) {
      // "not 3 to 4 whole numbers separated by commas: 0..3,0..1,0..1[,0..1]"
      reason = "not " + std::to_string(required) +
               (required == fields.size() ? "" : " to " + std::to_string(fields.size())) +
               " whole numbers separated by commas: ";
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i == required) reason += "[";
        if (i > 0) reason += ",";
        reason += std::to_string(fields[i].low) + ".." + std::to_string(fields[i].high);
      }
      if (required < fields.size()) reason += "]";
      return false;
    }
    // With four fields and three required, "3,1,0" stores three numbers and gives the fourth
    // target its absent value.
    for (size_t i = 0; i < fields.size(); ++i) *fields[i].target = i < parsed.size() ? parsed[i] : fields[i].absent;
    return true;
  };
}

}  // namespace cli
