// A fresh headless event script for each test, and an opened, active window.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/diag/error_sink.h"
#include "lib/input/window.h"
#include "lib/platform/headless/headless_events.h"

class InputLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetEvents();
    errorSink.report("no message yet");
  }
  void TearDown() override { platform::headless::resetEvents(); }

  // Opens the window and delivers the messages its showing queued.
  void openWindow(KRVWindow& window) {
    ASSERT_TRUE(window.open("Vantorel", platform::currentInstance())) << errorSink.lastMessage();
    platform::drainMessages();
    ASSERT_TRUE(window.active);
  }

  static std::string lastMessage() { return errorSink.lastMessage(); }
};
