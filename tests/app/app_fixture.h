// A headless program for the application tests: the global window opened,
// the screen at 640 x 480 x 32, the mouse created, a game on the screen, the
// fake clock on, and helpers that post messages and run passes of the loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "app/globals.h"
#include "app/main_loop.h"
#include "lib/display/surface.h"
#include "lib/platform/headless/headless_display.h"
#include "lib/platform/headless/headless_events.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "world/game.h"

// Resets every headless service and the fake clock, and tears the globals
// down again, so that each test starts from a program that was never run.
class HeadlessProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetDisplay();
    platform::headless::resetEvents();
    platform::useFakeClock(true);
    platform::setFakeClockNanoseconds(5'000'000'000);
  }

  void TearDown() override {
    input.releaseAll();
    screen.destroy();
    window.close();
    platform::headless::setWaitHook(nullptr);
    platform::headless::resetEvents();
    platform::headless::resetDisplay();
    platform::useFakeClock(false);
  }
};

// A script run at every message drain of a whole program (the entry driven
// frame by frame), with the drain's number. A failure inside the script must
// not use FAIL(): that only leaves the hook, and the loop would run on until
// CTest's timeout. DrainScript::fail records the failure and ends the loop
// the way a user does, with Escape and a close request for the next drain.
// A loop that runs past the drain limit fails the same way; one that still
// runs a hundred drains after a failure ends the test process at once.
class DrainScript {
 public:
  DrainScript(std::function<void(int)> script, int drainLimit) {
    active = this;
    platform::headless::setDrainHook([this, script = std::move(script), drainLimit] {
      ++drains;
      if (failedAt != 0 && drains - failedAt > kDrainsToEnd) {
        std::fprintf(stderr, "the loop did not end %d drains after a failure\n", kDrainsToEnd);
        std::fflush(stdout);
        std::abort();
      }
      script(drains);
      if (drains >= drainLimit && failedAt == 0) fail("the loop ran past " + std::to_string(drainLimit) + " drains");
    });
  }
  ~DrainScript() {
    platform::headless::setDrainHook(nullptr);
    active = nullptr;
  }
  DrainScript(const DrainScript&) = delete;
  DrainScript& operator=(const DrainScript&) = delete;

  // Records the failure at the caller's line (once per script: the drains
  // up to the end add nothing) and asks the loop to end. Outside a script it
  // only records.
  // (__builtin_FILE and __builtin_LINE name the caller's line as
  // std::source_location would; clang 14 has no std::source_location.)
  static void fail(const std::string& why, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (active != nullptr && active->failedAt != 0) return;
    ADD_FAILURE_AT(file, line) << why;
    if (active == nullptr) return;
    active->failedAt = active->drains;
    platform::headless::postKeyDown(platform::VK_ESCAPE);
    platform::headless::postCloseRequest();
  }

  int drains = 0;

 private:
  static constexpr int kDrainsToEnd = 100;
  static inline DrainScript* active = nullptr;
  int failedAt = 0;
};

// The program after its start-up steps, ready to run passes of the loop.
class RunningProgram : public HeadlessProgram {
 protected:
  void SetUp() override {
    HeadlessProgram::SetUp();
    ASSERT_TRUE(window.open("Vantorel", platform::currentInstance()));
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(window.handle, 0, 640, 480, 32));
    ASSERT_TRUE(input.create(&window, false, true));
    // The game loads its textures from the current folder: the ones the
    // build generated for these tests.
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
    game = new Game(&screen);
    std::filesystem::current_path(previousFolder);
    loop = new MainLoop(*game);
    platform::drainMessages();  // the activation of the new window
  }

  void TearDown() override {
    delete loop;
    delete game;
    HeadlessProgram::TearDown();
  }

  // A key pressed and released before the next frame.
  static void tap(uint32_t key) {
    platform::headless::postKeyDown(key);
    platform::headless::postKeyUp(key);
  }

  // Delivers what was posted, then runs one frame.
  void frameAfterMessages() {
    platform::drainMessages();
    ASSERT_EQ(loop->frame(), MainLoop::Outcome::running);
  }

  // One colour of the presented 32-bit frame at (x, y).
  static uint32_t presentedPixel(int x, int y) {
    const auto frame = platform::headless::presentedFrame();
    return *reinterpret_cast<const uint32_t*>(frame.pixels + static_cast<size_t>(y) * frame.pitch + 4 * x);
  }

  Game* game = nullptr;
  MainLoop* loop = nullptr;
};
