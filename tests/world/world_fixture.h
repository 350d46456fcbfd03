// Shared fixtures of the world tests: a headless 32-bit screen, a private
// temporary folder, tiny 24-bit BMP files written on the spot, and the fake
// clock switched on for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/platform/headless/headless_display.h"
#include "lib/platform/i_clock.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace worldtest {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// A 24-bit BMP of the given size; pixel(x, y) gives the colour of column x
// of row y, row 0 being the top of the picture.
inline void writeBmp(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& pixel) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    }
  }
  ASSERT_TRUE(bmpw::writeFile(path, bmpw::encode24(width, height, rgb))) << path;
}

// A display in a chosen mode, a temporary folder, and the fake clock.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetDisplay();
    platform::useFakeClock(true);
    platform::setFakeClockNanoseconds(1000000000);
    errorSink.report("no message yet");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             (std::string("vantorel_world_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(screen.create(nullptr)) << errorSink.lastMessage();
  }

  void TearDown() override {
    screen.destroy();
    platform::headless::resetDisplay();
    platform::useFakeClock(false);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void setMode(int width, int height, int bitsPerPixel = 32) {
    ASSERT_TRUE(screen.setMode(nullptr, 0, width, height, bitsPerPixel)) << errorSink.lastMessage();
  }

  // A BMP in the test's folder; returns its full path.
  std::string bmp(const std::string& name, int width, int height, const std::function<Rgb(int, int)>& pixel) {
    const std::string path = (folder / name).string();
    writeBmp(path, width, height, pixel);
    return path;
  }

  // The display's 32-bit pixel value of a colour.
  uint32_t pack(Rgb c) const {
    const KRVPixelFormat* f = screen.pixelFormat;
    return (uint32_t{c.red} << f->redShift) | (uint32_t{c.green} << f->greenShift) |
           (uint32_t{c.blue} << f->blueShift);
  }

  static std::string lastMessage() { return errorSink.lastMessage(); }

  KRVScreen screen;
  std::filesystem::path folder;
};

}  // namespace worldtest
