// Notices: one line for the player, written on stderr ("vantorel: LINE")
// and drawn over the view for about three seconds, so that a player in a
// full-screen walk sees what a terminal would show. The same line said again
// while it is shown is folded into it on the screen ("LINE (x3)"); the
// terminal gets every line.
// Any thread may say a line; the frame reads the one to draw.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class Notices {
 public:
  static constexpr int64_t kShownNanoseconds = 3'000'000'000;

  // Says the line at this moment of the real clock.
  void say(const std::string& line);
  void sayAt(const std::string& line, int64_t now);

  // The line to draw at this moment, or none; it stays valid until the next
  // call. Allocates nothing.
  const char* shown(int64_t now);

  // Forgets the line (a new walk).
  void clear();

 private:
  std::mutex mutex;
  char line[256] = {};   // the line as said, in Windows-1251 (ASCII)
  int count = 0;         // times said while shown; 0: none
  int64_t until = 0;
  char drawn[272] = {};  // the line with its count, for the frame
};

// The walk's notices.
Notices& notices();
