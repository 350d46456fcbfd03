// Screenshots of the walk: the back surface as drawn (not the scaled window)
// saved as a PNG in the user's pictures folder under Vantorel/, named by the
// date and time of the press ("vantorel-2024-05-01_12-30-45.png", then -2,
// -3 ... within one second), never replacing a file. The frame only copies
// the surface's pixels; a writer thread converts, compresses and saves them
// and says on stderr where the picture went or why it did not.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/platform/i_display.h"

class KRVSurface;

class ScreenshotWriter {
 public:
  // Pictures still waiting beyond this many make a press be refused.
  static constexpr size_t kMaxWaiting = 3;

  ScreenshotWriter() = default;
  // Writes every picture still waiting, then stops the thread.
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // Copies the surface's pixels for the writer thread (started on first use).
  // False, after one line on stderr, when the surface cannot be read or too
  // many pictures are waiting.
  bool take(KRVSurface& surface);

  // Waits until every picture taken so far was written or refused.
  void finish();

  // The lines the writer printed, for tests; in order.
  std::vector<std::string> lines();

 private:
  struct Job {
    int width = 0;
    int height = 0;
    platform::PixelFormatDesc format;
    std::vector<uint32_t> pixels;  // rows packed, width pixels each
    std::string stamp;
  };

  void run();
  void write(const Job& job);
  void say(const std::string& line);

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Job> waiting;
  std::vector<std::string> printed;
  bool busy = false;
  bool stopping = false;
  std::thread worker;
};
