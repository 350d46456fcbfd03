// The entry from start-up to teardown on the headless back end: every
// start-up failure shows its message in the "Error" box and returns 1; a
// refused display mode ends the program with 1, Escape and closing the window
// with 0; the settings the command line gives hold for that run only.
#include "app/entry.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_run.h"
#include "app/options.h"
#include "app/settings_table.h"
#include "app/walk_level.h"
#include "lib/diag/error_sink.h"
#include "lib/settings/settings_file.h"
#include "render/frame_pool.h"
#include "tests/app/app_fixture.h"
#include "tests/lib/image/temp_dir.h"

namespace {

class Entry : public HeadlessProgram {
 protected:
  void TearDown() override {
    platform::headless::setDrainHook(nullptr);
    HeadlessProgram::TearDown();
  }

  // Runs the entry; the script runs at every message drain, with the number
  // of drains so far, and may post messages for the next frame. A loop that
  // runs past the drain limit fails and is ended.
  int runEntry(std::function<void(int)> script, int drainLimit = 1000) {
    DrainScript driver(std::move(script), drainLimit);
    const int status = WinMain(platform::currentInstance(), nullptr, "", 1);
    drains = driver.drains;
    return status;
  }

  static const platform::headless::ErrorBoxRecord* lastBox() {
    const auto& boxes = platform::headless::errorBoxes();
    return boxes.empty() ? nullptr : &boxes.back();
  }

  int drains = 0;
};

}  // namespace

TEST_F(Entry, StartUpFailuresShowTheirMessageAndReturnOne) {
  struct Case {
    const char* fault;
    bool windowFault;
    const char* message;
    bool boxHasOwner;
  };
  const Case cases[] = {
      {"createWindow", true, "Could not create window", false},
      {"createDevice", false, "Could not initialize DirectDraw 7", true},
      {"setDisplayMode", false, "Could not set displaymode", true},
      {"createInputSystem", true, "Could not create DirectInput interface", true},
      {"createInputDevice", true, "Could not create DirectInputDevice for the mouse", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    TearDown();
    SetUp();
    if (c.windowFault) {
      if (std::string(c.fault) == "createWindow") {
        ASSERT_TRUE(platform::headless::failNextWindowOperation(c.fault));
      } else {
        ASSERT_TRUE(platform::headless::failNextInputOperation(c.fault));
      }
    } else {
      ASSERT_TRUE(platform::headless::failNext(c.fault));
    }
    EXPECT_EQ(runEntry([](int) { DrainScript::fail("the main loop must not run"); }), 1);
    const auto* box = lastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->text, c.message);
    EXPECT_EQ(box->owner != nullptr, c.boxHasOwner);
    EXPECT_EQ(platform::headless::hideCursorCount(), 0);
  }
}

TEST_F(Entry, EscapeEndsTheProgramWithZeroAndTheCursorHiddenOnce) {
  const int status = runEntry([](int drain) {
    if (drain == 3) platform::headless::postKeyDown(27);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(drains, 3);  // the drain that delivers Escape ends the loop
  EXPECT_EQ(platform::headless::hideCursorCount(), 1);
  EXPECT_TRUE(platform::headless::errorBoxes().empty());
  EXPECT_EQ(platform::headless::copyPresentCount(), 3u);
}

// A failure found inside the script, or a loop that never ends, ends the
// loop at that very drain (its Escape is delivered by it) instead of letting
// it run until CTest's timeout; the failure is recorded once.
TEST_F(Entry, AFailureInsideTheScriptEndsTheLoopAtOnce) {
  struct Case {
    const char* what;
    std::function<void(int)> script;
    int drainLimit;
    const char* failure;
    int lastDrain;
  };
  const Case cases[] = {
      {"a failure at drain 3", [](int drain) { if (drain >= 3) DrainScript::fail("wrong at drain 3"); }, 1000,
       "wrong at drain 3", 3},
      {"a loop nobody ends", [](int) {}, 50, "the loop ran past 50 drains", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    int status = -1;
    EXPECT_NONFATAL_FAILURE(status = runEntry(c.script, c.drainLimit), c.failure);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(drains, c.lastDrain);
  }
}

TEST_F(Entry, ClosingTheWindowEndsTheProgram) {
  const int status = runEntry([](int drain) {
    if (drain == 2) platform::headless::postCloseRequest();
    if (drain > 10) DrainScript::fail("the loop did not end");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(window.handle, nullptr);
  EXPECT_TRUE(platform::headless::errorBoxes().empty());
}

TEST_F(Entry, RefusedDisplayModeShowsTheErrorAndEndsWithOne) {
  const int status = runEntry([](int drain) {
    if (drain == 2) {
      platform::headless::failNext("setDisplayMode");
      platform::headless::postKeyDown(123);  // F12
    }
    if (drain > 10) DrainScript::fail("the loop did not end");
  });
  EXPECT_EQ(status, 1);
  const auto* box = lastBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, "Error");
  EXPECT_EQ(box->text, "Could not set displaymode");
  EXPECT_EQ(box->owner, window.handle);
  EXPECT_EQ(drains, 2);  // the frame after the drain that delivered F12 ended it
}

TEST_F(Entry, EachTextureThatFailsToLoadGetsOneLineOnStandardError) {
  // A folder with the ground and one wall texture, one wall file that is no
  // image, and one missing: start-up goes on, and the terminal says why.
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "vantorel_textures_missing";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path textures = VANTOREL_TEST_TEXTURES;
  std::filesystem::copy_file(textures / "ground.bmp", folder / "ground.bmp");
  std::filesystem::copy_file(textures / "bricks_graffity.bmp", folder / "bricks_graffity.bmp");
  std::ofstream(folder / "bricks_copyright.bmp") << "not an image";

  const auto previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ::testing::internal::CaptureStderr();
  const int status = runEntry([](int drain) {
    if (drain == 2) platform::headless::postKeyDown(27);
  });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(previousFolder);
  std::filesystem::remove_all(folder);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(drains, 2);
  EXPECT_EQ(errors,
            "Could not load texture bricks_regular.bmp: Could not open file : bricks_regular.bmp: No such file or "
            "directory\n"
            "Could not load texture bricks_copyright.bmp: Bad image fileformat\n");
}

// --fps-limit, --threads and --window hold for the run they are given to:
// the walk runs with them, and the settings file, written at the end because
// the user changed the MIP mode, keeps its own values (or still lacks them).
TEST_F(Entry, CommandLineSettingsHoldForTheRunAndAreNotSaved) {
  struct Case {
    const char* name;
    const char* fileText;
  };
  const Case cases[] = {
      {"the file has its own values",
       "fps_limit = 120\nthreads = 2\nfullscreen = on\nwindow_size = 800x600\nmip_mode = 2\n"},
      {"the file has none of them", "mip_mode = 2\n"},
  };
  const char* const overridden[] = {"fps_limit", "threads", "fullscreen", "window_size"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    fixture::TempDir dir;
    const std::string path = dir.file("vantorel.conf");
    std::ofstream(path) << c.fileText;
    settings::SettingsFile before;
    std::vector<std::string> lines;
    settings::loadSettingsFile(path, walkSettingsTable(), before, lines);
    ASSERT_TRUE(lines.empty()) << lines[0];

    ProgramOptions options;
    std::string problem;
    const char* const argv[] = {"vantorel", "--config", path.c_str(), "--fps-limit", "30", "--threads", "3",
                                "--window", "1000x700"};
    ASSERT_TRUE(parseProgramOptions(static_cast<int>(std::size(argv)), argv, options, problem)) << problem;

    // What the run leaves in the globals, put back for the tests after it.
    const int threadsBefore = render::drawingThreads();
    const int32_t windowedWidth = window.windowedWidth;
    const int32_t windowedHeight = window.windowedHeight;
    int threadsDuringTheWalk = 0;
    bool fullscreenDuringTheWalk = true;
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
    int status = 0;
    {
      DrainScript driver(
          [&](int drain) {
            if (drain == 2) {
              threadsDuringTheWalk = render::drawingThreads();
              fullscreenDuringTheWalk = window.fullscreen;
              platform::headless::postKeyDown('M');
              platform::headless::postKeyUp('M');
            }
            if (drain == 4) platform::headless::postKeyDown(platform::VK_ESCAPE);
          },
          100);
      status = runProgram(options);
    }
    std::filesystem::current_path(previousFolder);
    render::setDrawingThreads(threadsBefore);
    window.windowedWidth = windowedWidth;
    window.windowedHeight = windowedHeight;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(threadsDuringTheWalk, 3);
    EXPECT_FALSE(fullscreenDuringTheWalk);

    settings::SettingsFile after;
    settings::loadSettingsFile(path, walkSettingsTable(), after, lines);
    ASSERT_TRUE(lines.empty()) << lines[0];
    EXPECT_EQ(walkValue(after.parsed.values, "mip_mode").number, 0) << "the user's change is saved";
    for (const char* key : overridden) {
      EXPECT_EQ(walkValue(after.parsed.values, key), walkValue(before.parsed.values, key)) << key;
    }
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("= 30\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("1000x700"), std::string::npos) << text;
  }
}

// A level asked for whose named texture cannot be loaded: the box names the
// fault with its place, the walk never starts, and the status is 1; a
// level that loads is walked.
TEST_F(Entry, ALevelAskedForStartsTheWalkOrEndsItWithItsFault) {
  fixture::TempDir dir;
  const std::string path = dir.file("room.level");
  struct Case {
    const char* text;
    int status;
    const char* box;  // empty: none
  };
  const Case cases[] = {
      {"vantorel-level 1\nwall x = none.bmp\nstart = 1.5 1.5 0\ngrid\nxxx\nx.x\nxxx\n", 1,
       ":2:10: cannot load texture 'none.bmp': Could not open file : none.bmp: No such file or directory"},
      {"vantorel-level 1\nstart = 2.5 1.5 0\ngrid\n1111\n1..1\n1111\n", 0, ""},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::trunc) << c.text;
    level::Level read;
    std::string fault;
    ASSERT_TRUE(level::readLevelFile(path, read, fault)) << fault;
    setEntryLevel(&read);
    int passes = 0;
    const int status = runEntry([&](int drain) {
      passes = drain;
      if (drain == 2) platform::headless::postKeyDown(27);
    });
    setEntryLevel(nullptr);
    EXPECT_EQ(status, c.status) << c.text;
    const auto* box = lastBox();
    if (*c.box != '\0') {
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text, path + c.box);
      EXPECT_EQ(passes, 0);  // no pass of the loop ran
    } else {
      EXPECT_EQ(box, nullptr);
      EXPECT_EQ(passes, 2);
    }
    TearDown();
    SetUp();
  }
}
