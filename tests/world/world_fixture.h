// Shared fixtures of the world tests: a headless 32-bit screen, a private
// temporary folder, tiny 24-bit BMP files written on the spot, and the fake
// clock switched on for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/platform/headless/headless_display.h"
#include "lib/platform/i_kernel.h"

namespace worldtest {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// A bottom-up 24-bit BMP of the given size; pixel(x, y) gives the colour of
// column x of row y, row 0 being the top of the picture.
inline void writeBmp(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& pixel) {
  const int rowBytes = (width * 3 + 3) & ~3;
  const uint32_t imageBytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
  std::vector<uint8_t> file;
  auto put16 = [&file](uint32_t v) {
    file.push_back(static_cast<uint8_t>(v));
    file.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&put16](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  file.push_back('B');
  file.push_back('M');
  put32(14 + 40 + imageBytes);
  put32(0);
  put32(14 + 40);
  put32(40);
  put32(static_cast<uint32_t>(width));
  put32(static_cast<uint32_t>(height));
  put16(1);
  put16(24);
  put32(0);  // no compression
  put32(imageBytes);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      file.push_back(c.blue);
      file.push_back(c.green);
      file.push_back(c.red);
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) file.push_back(0);
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr) << path;
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
  std::fclose(out);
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
