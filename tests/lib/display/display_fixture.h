// A fresh headless display for each test: defaults restored, a created
// screen, and helpers to read pixels and the last reported message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/headless/headless_display.h"
#include "lib/platform/i_clock.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetDisplay();
    platform::useFakeClock(false);
    errorSink.report("no message yet");
  }
  void TearDown() override {
    screen.destroy();
    platform::headless::resetDisplay();
    platform::useFakeClock(false);
  }

  // A created screen in the given mode (no window: the headless display takes none).
  void setMode(int width, int height, int bitsPerPixel, int flags = 0) {
    ASSERT_TRUE(screen.create(nullptr)) << errorSink.lastMessage();
    ASSERT_TRUE(screen.setMode(nullptr, flags, width, height, bitsPerPixel)) << errorSink.lastMessage();
  }

  static std::string lastMessage() { return errorSink.lastMessage(); }

  // Pixel (x, y) of a locked 32-bit surface.
  static uint32_t& pixel32(KRVSurface& surface, int x, int y) {
    return reinterpret_cast<uint32_t*>(surface.pixels + static_cast<size_t>(y) * surface.pitch)[x];
  }
  static uint16_t& pixel16(KRVSurface& surface, int x, int y) {
    return reinterpret_cast<uint16_t*>(surface.pixels + static_cast<size_t>(y) * surface.pitch)[x];
  }

  KRVScreen screen;
};
