// The notice line: what it shows and for how long.
#include "app/notices.h"

#include <cstdio>
#include <cstring>

#include "lib/platform/i_clock.h"

void Notices::say(const std::string& text) { sayAt(text, platform::realClockNanoseconds()); }

void Notices::sayAt(const std::string& text, int64_t now) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    const bool repeat = count > 0 && now < until && text == line;
    if (repeat) {
      ++count;
    } else {
      std::snprintf(line, sizeof line, "%s", text.c_str());
      count = 1;
    }
    until = now + kShownNanoseconds;
  }
  // The terminal keeps every line, as a log does.
  std::fprintf(stderr, "vantorel: %s\n", text.c_str());
}

const char* Notices::shown(int64_t now) {
  std::lock_guard<std::mutex> lock(mutex);
  if (count == 0 || now >= until) return nullptr;
  if (count == 1) {
    std::snprintf(drawn, sizeof drawn, "%s", line);
  } else {
    std::snprintf(drawn, sizeof drawn, "%s (x%d)", line, count);
  }
  // Text output draws Windows-1251; a file name in UTF-8 would come out as
  // other letters, so what is not ASCII shows as '?'.
  for (char* c = drawn; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) >= 0x80) *c = '?';
  }
  return drawn;
}

void Notices::clear() {
  std::lock_guard<std::mutex> lock(mutex);
  count = 0;
  until = 0;
  line[0] = '\0';
}

Notices& notices() {
  static Notices walkNotices;
  return walkNotices;
}
