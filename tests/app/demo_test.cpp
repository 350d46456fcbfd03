// Demos through the whole entry on the headless back end: a scripted walk
// recorded, then played back, gives the same picture frame by frame; the
// start state comes from the file; pacing waits for the recorded time; the
// timedemo statistics.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/demo_player.h"
#include "app/demo_recorder.h"
#include "lib/walk/display_modes.h"
#include "app/entry.h"
#include "app/run_settings.h"
#include "app/settings_table.h"
#include "lib/demo/demo_reader.h"
#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/testing/file_faults.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/i_thread.h"
#include "lib/platform/keymap.h"
#include "tests/app/app_fixture.h"
#include "tests/lib/image/temp_dir.h"

namespace {

namespace headless = platform::headless;

// The settings of a walk: the defaults with these values.
EntrySettings walkSettings(const std::vector<std::pair<std::pair<const char*, const char*>, settings::SettingValue>>& values) {
  EntrySettings entry;
  entry.start = settings::defaultValues(walkSettingsTable());
  for (const auto& [key, value] : values) {
    const int index = walkSettingsTable().find(key.first, key.second);
    EXPECT_GE(index, 0) << key.first << "." << key.second;
    entry.start[static_cast<size_t>(index)] = value;
  }
  return entry;
}

struct PresentedPicture {
  int width = 0;
  int height = 0;
  uint64_t hash = 0;
  bool operator==(const PresentedPicture&) const = default;
};

// FNV-1a over the visible rows of the presented frame.
PresentedPicture presentedPicture() {
  const headless::PresentedFrame frame = headless::presentedFrame();
  PresentedPicture picture{frame.width, frame.height, 14695981039346656037ull};
  if (frame.pixels == nullptr) return picture;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
    for (int x = 0; x < frame.width * 4; ++x) picture.hash = (picture.hash ^ row[x]) * 1099511628211ull;
  }
  return picture;
}

// The same over 64-bit words: quicker, for walks of thousands of frames.
PresentedPicture presentedPictureByWords() {
  const headless::PresentedFrame frame = headless::presentedFrame();
  PresentedPicture picture{frame.width, frame.height, 14695981039346656037ull};
  if (frame.pixels == nullptr) return picture;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
    for (int x = 0; x + 1 < frame.width; x += 2) {
      uint64_t word;
      std::memcpy(&word, row + x * 4, sizeof word);
      picture.hash = (picture.hash ^ word) * 1099511628211ull;
    }
    if (frame.width % 2 != 0) {
      uint32_t last;
      std::memcpy(&last, row + (frame.width - 1) * 4, sizeof last);
      picture.hash = (picture.hash ^ last) * 1099511628211ull;
    }
  }
  return picture;
}

void tap(uint32_t key) {
  headless::postKeyDown(key);
  headless::postKeyUp(key);
}

// A walk that goes through every setting and mode: forward into a wall, a
// turn, each key command, climbing, strafing, a spell in the background,
// then collision off and out of the level, and Escape. Called at each drain.
void scriptedWalk(int drain) {
  using namespace platform;
  // Uneven steps, 10 to 16 ms.
  advanceFakeClockNanoseconds(10'000'000 + (drain % 7) * 1'000'000);
  if (drain >= 5 && drain < 40) headless::moveMouse(drain % 3 == 0 ? -4 : 9);
  switch (drain) {
    case 2: headless::postKeyDown(VK_UP); break;
    case 20: tap('M'); break;
    case 25: tap('L'); break;
    case 30: tap('F'); break;
    case 35: tap('B'); break;
    case 40: tap('H'); break;
    case 45: tap('S'); break;
    case 50: tap('W'); break;
    case 55: tap('W'); break;
    case 60: tap(VK_F1); break;
    case 61: headless::postKeyDown(VK_HOME); break;
    case 70: tap(VK_F1 + 2); headless::postKeyUp(VK_HOME); break;
    case 75: headless::postKeyDown(VK_END); break;
    case 80: tap(VK_F1 + 3); break;
    case 85: headless::postKeyUp(VK_END); break;
    case 90: tap(VK_F11); break;
    case 100: tap(VK_F12); break;
    case 110: tap(VK_F1 + 1); break;
    case 115: headless::postKeyDown(VK_RIGHT); break;
    case 116: tap('L'); break;
    case 125: headless::postKeyUp(VK_RIGHT); tap('M'); break;
    case 130: headless::postActivation(false); break;
    case 134: headless::postActivation(true); break;
    case 140: tap('V'); break;
    case 300: headless::postKeyDown(VK_ESCAPE); break;
    default: break;
  }
}

// Passes a session through and keeps the game it ran, so that a test can
// follow the camera.
class WatchedSession : public DemoSession {
 public:
  explicit WatchedSession(DemoSession& inner) : inner(inner) {}
  void beforeGame() override { inner.beforeGame(); }
  bool beforeLoop(MainLoop& loop) override {
    game = &loop.game;
    return inner.beforeLoop(loop);
  }
  void afterLoop(MainLoop& loop) override {
    inner.afterLoop(loop);
    game = nullptr;
  }
  DemoSession& inner;
  Game* game = nullptr;
};

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Demos : public HeadlessProgram {
 protected:
  void TearDown() override {
    headless::setDrainHook(nullptr);
    headless::setWaitHook(nullptr);
    platform::faults::clear();
    HeadlessProgram::TearDown();
  }

  // The entry with a session; the picture presented by each pass is
  // collected at the drain that follows it, after script(drain) ran.
  std::vector<PresentedPicture> runEntry(DemoSession* session, std::function<void(int)> script,
                                         PresentedPicture (*picture)() = presentedPicture, int drainLimit = 2000) {
    std::vector<PresentedPicture> pictures;
    {
      DrainScript driver(
          [&](int drain) {
            pictures.push_back(picture());
            script(drain);
          },
          drainLimit);
      const auto previousFolder = std::filesystem::current_path();
      std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
      runWalk(platform::currentInstance(), settings, session);
      std::filesystem::current_path(previousFolder);
    }
    return pictures;
  }

  // A fresh headless program, as a second process would start.
  void restart() {
    TearDown();
    SetUp();
  }

  struct CameraAt {
    float x;
    float y;
  };

  // Records the walk; camera, when given, receives the camera's place at
  // every drain.
  std::vector<PresentedPicture> record(const std::string& path, std::function<void(int)> script,
                                       std::vector<CameraAt>* camera = nullptr) {
    DemoRecorder recorder(path, false);
    EXPECT_TRUE(recorder.open());
    WatchedSession watched(recorder);
    auto pictures = runEntry(&watched, [&](int drain) {
      if (camera != nullptr && watched.game != nullptr) camera->push_back({watched.game->posX, watched.game->posY});
      script(drain);
    });
    EXPECT_FALSE(recorder.failed());
    EXPECT_EQ(recorder.frameCount(), pictures.size());
    return pictures;
  }

  // Plays the demo back; script, when given, is what the player does at
  // each drain meanwhile.
  std::vector<PresentedPicture> play(const std::string& path, bool paced, uint32_t* played = nullptr,
                                     std::vector<CameraAt>* camera = nullptr,
                                     std::function<void(int)> script = nullptr,
                                     PresentedPicture (*picture)() = presentedPicture, int drainLimit = 2000) {
    demo::Demo demo;
    EXPECT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
    DemoPlayer player(demo, paced);
    WatchedSession watched(player);
    auto pictures = runEntry(
        &watched,
        [&](int drain) {
          if (camera != nullptr && watched.game != nullptr) camera->push_back({watched.game->posX, watched.game->posY});
          if (script) script(drain);
        },
        picture, drainLimit);
    if (played != nullptr) *played = player.framesPlayed();
    return pictures;
  }

  // The settings the entry starts the walk from, as the settings file and
  // the command line would give them; none: the defaults.
  EntrySettings* settings = nullptr;
  fixture::TempDir dir;
};

}  // namespace

TEST_F(Demos, APlayedBackWalkShowsTheRecordedPictureFrameByFrame) {
  const std::string path = dir.file("walk.demo");
  std::vector<CameraAt> camera;
  const std::vector<PresentedPicture> recorded = record(path, scriptedWalk, &camera);
  ASSERT_EQ(recorded.size(), 300u);  // Escape arrived in drain 300

  // Up is held from drain 2: with collision on the camera came to a wall
  // and slid along it (one coordinate held); with collision off (drain 140)
  // it left the level.
  ASSERT_EQ(camera.size(), 300u);
  int held = 0;
  for (size_t i = 20; i < 130; ++i) {
    if (camera[i].x == camera[i - 1].x || camera[i].y == camera[i - 1].y) ++held;
  }
  EXPECT_GT(held, 20);
  const bool outside = camera.back().x < 0 || camera.back().y < 0 || camera.back().x > 40 * 1024.0f ||
                       camera.back().y > 20 * 1024.0f;
  EXPECT_TRUE(outside) << camera.back().x << ", " << camera.back().y;

  // The walk went through every mode and many different pictures.
  std::set<std::pair<int, int>> modes;
  std::set<uint64_t> distinct;
  for (const PresentedPicture& picture : recorded) {
    modes.insert({picture.width, picture.height});
    distinct.insert(picture.hash);
  }
  EXPECT_EQ(modes.size(), 6u);
  EXPECT_GT(distinct.size(), 250u);

  restart();
  uint32_t played = 0;
  const std::vector<PresentedPicture> replayed = play(path, false, &played);
  EXPECT_EQ(played, 300u);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
  }
}

TEST_F(Demos, TheRecordingHoldsTheWalksInputsAtTheirPasses) {
  const std::string path = dir.file("inputs.demo");
  record(path, [](int drain) {
    platform::advanceFakeClockNanoseconds(5'000'000);
    if (drain == 1) headless::moveMouse(7);
    if (drain == 2) headless::postKeyDown('M');
    if (drain == 3) headless::postActivation(false);
    if (drain == 5) headless::postActivation(true);
    if (drain == 6) headless::postKeyDown(platform::VK_ESCAPE);
  });
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
  ASSERT_EQ(demo.frames.size(), 6u);
  EXPECT_EQ(demo.start.width, 640);
  EXPECT_EQ(demo.start.mipMode, 2);
  EXPECT_FALSE(demo.start.flipMode);
  EXPECT_EQ(demo.frames[0].stepNanoseconds, 0);
  EXPECT_EQ(demo.frames[1].stepNanoseconds, 5'000'000);
  EXPECT_EQ(demo.frames[1].mouseX, 7);  // moved in drain 1, read by the next pass
  // Drain 1 delivered the activation of the new window, drain 2 the key.
  ASSERT_GE(demo.frames[0].messageCount, 1u);
  EXPECT_EQ(demo.messages[demo.frames[0].firstMessage].message, platform::WM_ACTIVATE);
  ASSERT_EQ(demo.frames[1].messageCount, 1u);
  EXPECT_EQ(demo.messages[demo.frames[1].firstMessage].wParam, static_cast<uint32_t>('M'));
  // Passes 3 and 4 ran with the window in the background: no frame, no mouse.
  EXPECT_EQ(demo.frames[3].mouseX, 0);
  EXPECT_EQ(demo.frames[5].messageCount, 1u);  // Escape
}

// A walk with pads: one plugged in before, a second plugged in during the
// walk, the first pulled out, sticks, triggers, the direction pad, Start and
// a spell in the background; Back ends it. Called at each drain.
void padWalk(int drain, int first, int& second) {
  using namespace platform;
  advanceFakeClockNanoseconds(12'000'000 + (drain % 5) * 1'000'000);
  switch (drain) {
    case 3: headless::setPadAxis(first, kPadLeftY, -32768); break;
    case 10: headless::setPadAxis(first, kPadRightX, 20000); break;
    case 15: headless::setPadButton(first, kPadStart, true); break;
    case 17: headless::setPadButton(first, kPadStart, false); break;
    case 20:
      second = headless::plugPad();
      headless::setPadAxis(second, kPadTriggerRight, 32767);
      headless::setPadAxis(second, kPadLeftX, 12000);
      break;
    case 25: headless::setPadAxis(first, kPadRightX, -9000); break;
    case 30: headless::unplugPad(first); break;
    case 35: headless::setPadButton(second, kPadDpadUp, true); break;
    case 40: headless::postActivation(false); break;
    case 41: headless::setPadAxis(second, kPadRightX, 32767); break;  // read only once the window is back
    case 44: headless::postActivation(true); break;
    case 50: headless::setPadAxis(second, kPadTriggerRight, 0); headless::setPadAxis(second, kPadTriggerLeft, 30000); break;
    case 60: headless::setPadButton(second, kPadBack, true); break;
    default: break;
  }
}

TEST_F(Demos, AWalkWithPadsPlaysBackAsItWasWalked) {
  const std::string path = dir.file("pad.demo");
  const int first = headless::plugPad();
  int second = 0;
  std::vector<CameraAt> camera;
  const auto recorded = record(path, [&](int drain) { padWalk(drain, first, second); }, &camera);
  // Back, held from drain 60, ended the walk at the next pass.
  ASSERT_EQ(recorded.size(), 61u);
  // The pads walked and turned the camera, and Start showed the panel.
  EXPECT_TRUE(camera.back().x != 4000.0f || camera.back().y != 4000.0f);
  std::set<uint64_t> distinct;
  for (const PresentedPicture& picture : recorded) distinct.insert(picture.hash);
  EXPECT_GT(distinct.size(), 45u);
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
  EXPECT_EQ(demo.start.version, demo::kDemoVersion);
  EXPECT_GE(demo.pads.size(), 10u);

  // Played back with a real pad pushed all the way, or with no pad service
  // at all: the recorded pads alone steer.
  struct Case {
    const char* name;
    std::function<void()> playerSide;
  };
  const Case cases[] = {
      {"a real pad pushed", [] {
         const int pad = headless::plugPad();
         headless::setPadAxis(pad, platform::kPadLeftY, 32767);
         headless::setPadAxis(pad, platform::kPadRightX, -32768);
         headless::setPadButton(pad, platform::kPadStart, true);
       }},
      {"no pads on this system", [] { headless::failGamepadStart(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    c.playerSide();
    std::vector<CameraAt> replayedCamera;
    const auto replayed = play(path, false, nullptr, &replayedCamera);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
      ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
      ASSERT_EQ(replayedCamera[i].x, camera[i].x) << "frame " << i;
      ASSERT_EQ(replayedCamera[i].y, camera[i].y) << "frame " << i;
    }
  }
}

// Start and Back tapped shorter than a frame: down and up between two
// passes, in two passes running, and let go and pressed again between two;
// Back tapped so ends the walk. Called at each drain.
void padTapWalk(int drain, int pad) {
  using namespace platform;
  advanceFakeClockNanoseconds(15'000'000);
  const auto tap = [pad](GamepadButton button) {
    headless::setPadButton(pad, button, true);
    headless::setPadButton(pad, button, false);
  };
  switch (drain) {
    case 3: headless::setPadAxis(pad, kPadLeftY, -32768); break;
    case 5: tap(kPadStart); break;
    case 9: tap(kPadStart); break;
    case 10: tap(kPadStart); break;
    case 14: headless::setPadButton(pad, kPadStart, true); break;
    case 16:
      headless::setPadButton(pad, kPadStart, false);
      headless::setPadButton(pad, kPadStart, true);
      break;
    case 18: headless::setPadButton(pad, kPadStart, false); break;
    case 20: tap(kPadBack); break;
    default: break;
  }
}

TEST_F(Demos, PadTapsShorterThanAFramePlayBackAsTheyWereWalked) {
  const std::string path = dir.file("taps.demo");
  const int pad = headless::plugPad();
  const auto recorded = record(path, [&](int drain) { padTapWalk(drain, pad); });
  // Back, tapped in drain 20, ended the walk at the next pass.
  ASSERT_EQ(recorded.size(), 21u);
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
  // The presses read by the passes after drains 5, 9, 10, 14, 16 and 20;
  // of them only 14's changed the state held.
  std::vector<size_t> pressedAt;
  for (size_t i = 0; i < demo.frames.size(); ++i) {
    if (demo.frames[i].padPresses != 0) pressedAt.push_back(i);
  }
  EXPECT_EQ(pressedAt, (std::vector<size_t>{5, 9, 10, 14, 16, 20}));
  EXPECT_EQ(demo.frames[5].padPresses, 1u << platform::kPadStart);
  // Start toggled the panel five times: shown at the end.
  std::set<uint64_t> distinct;
  for (const PresentedPicture& picture : recorded) distinct.insert(picture.hash);
  EXPECT_GT(distinct.size(), 10u);

  restart();
  const auto replayed = play(path, false);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
}

// A walk of the second version holds no presses: a button's press is its
// change from up to down there, and such a walk plays as it always did. The
// pad walk above, written again in the second version (whose Start was
// pressed only by going down), shows the pictures it was walked with.
TEST_F(Demos, APadWalkOfTheSecondVersionPlaysAsWalked) {
  const std::string path = dir.file("pad.demo");
  const int first = headless::plugPad();
  int second = 0;
  const auto recorded = record(path, [&](int drain) { padWalk(drain, first, second); });
  demo::Demo walk;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), walk)) << errorSink.lastMessage();
  const std::string older = dir.file("second.demo");
  demo::DemoStart start = walk.start;
  start.version = 2;
  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(older.c_str(), start)) << errorSink.lastMessage();
  platform::GamepadState pad;
  size_t presses = 0;
  for (const demo::DemoFrame& frame : walk.frames) {
    if (frame.padChange >= 0) pad = walk.pads[static_cast<size_t>(frame.padChange)];
    presses += frame.padPresses != 0 ? 1 : 0;
    ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX, &walk.messages[frame.firstMessage],
                                frame.messageCount, pad));
  }
  ASSERT_TRUE(writer.close());
  EXPECT_GE(presses, 2u);  // Start, and Back at the end

  restart();
  const auto replayed = play(older, false);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
}

// A walk recorded with keys of the walker's choice (WASD, the toggles off
// the left hand) and a mouse sensitivity of 2.5 plays back as walked, even
// where the player's own settings bind those keys to other actions and
// turn the mouse at another speed.
TEST_F(Demos, AWalkPlaysBackWithTheKeysAndSensitivityItWasRecordedWith) {
  using settings::SettingValue;
  EntrySettings walker = walkSettings({
      {{"", "mouse_sensitivity"}, SettingValue{2500, 0}},
      {{"keys", "forward"}, SettingValue{'W', 0}},
      {{"keys", "back"}, SettingValue{'S', 0}},
      {{"keys", "left"}, SettingValue{'A', 0}},
      {{"keys", "right"}, SettingValue{'D', 0}},
      {{"keys", "walls"}, SettingValue{'O', 0}},
      {{"keys", "present"}, SettingValue{'P', 0}},
      {{"keys", "mip"}, SettingValue{'K', 0}},
  });
  // The player's: the default keys (W walls, S presentation, M MIP-mapping),
  // A and D for the eye, and half the mouse's speed.
  EntrySettings player = walkSettings({
      {{"", "mouse_sensitivity"}, SettingValue{500, 0}},
      {{"keys", "eye_up"}, SettingValue{'A', 0}},
      {{"keys", "eye_down"}, SettingValue{'D', 0}},
  });
  const std::string path = dir.file("wasd.demo");
  const auto script = [](int drain) {
    using namespace platform;
    advanceFakeClockNanoseconds(14'000'000);
    // Odd counts: at 2.5 their halves are carried from frame to frame.
    if (drain >= 4 && drain < 30) headless::moveMouse(drain % 2 == 0 ? 3 : -1);
    switch (drain) {
      case 2: headless::postKeyDown('W'); break;
      case 12: headless::postKeyUp('W'); headless::postKeyDown('A'); break;
      case 20: tap('O'); break;
      case 21: tap('K'); break;
      case 24: headless::postKeyUp('A'); headless::postKeyDown('S'); break;
      case 30: tap('P'); break;
      case 31: headless::postKeyUp('S'); headless::postKeyDown('D'); break;
      case 40: headless::postKeyDown(VK_ESCAPE); break;
      default: break;
    }
  };
  settings = &walker;
  std::vector<CameraAt> camera;
  const auto recorded = record(path, script, &camera);
  ASSERT_EQ(recorded.size(), 40u);
  EXPECT_NE(camera[11].x, camera[1].x) << "W walked";
  EXPECT_TRUE(headless::lastPresentWasFlip()) << "P switched the presentation";
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
  EXPECT_EQ(demo.start.mouseSensitivity, 2500);
  EXPECT_EQ(demo.start.keys[static_cast<size_t>(Action::forward)], 'W');

  restart();
  settings = &player;
  std::vector<CameraAt> replayedCamera;
  const auto replayed = play(path, false, nullptr, &replayedCamera);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
    ASSERT_EQ(replayedCamera[i].x, camera[i].x) << "frame " << i;
    ASSERT_EQ(replayedCamera[i].y, camera[i].y) << "frame " << i;
  }
  EXPECT_TRUE(headless::lastPresentWasFlip());
}

// A walk on a 2560 x 1440 desktop, in a window of 1920 x 1080 in the
// desktop mode: F2 and F5, the window resized to 1000 x 700 (followed), F2,
// a resize the 4:3 mode ignores, F5 taking the new size, Alt+Enter to the
// whole screen and back, the mouse turning and the walker walking all the
// while; Escape ends it. Called at each drain.
void desktopWalk(int drain) {
  using namespace platform;
  advanceFakeClockNanoseconds(11'000'000 + (drain % 5) * 1'000'000);
  if (drain >= 4 && drain < 90) headless::moveMouse(drain % 4 == 0 ? -3 : 5);
  const auto altEnter = [] {
    headless::postSystemKeyDown(VK_RETURN);
    headless::postSystemKeyUp(VK_RETURN);
  };
  switch (drain) {
    case 2: headless::postKeyDown(VK_UP); break;
    case 10: tap(VK_F1 + 1); break;
    case 15: tap(VK_F1 + 4); break;
    case 20: headless::resizeWindow(headless::focusWindow(), 1000, 700); break;
    case 30: tap(VK_F1 + 1); break;
    case 35: headless::resizeWindow(headless::focusWindow(), 1200, 900); break;
    case 40: tap(VK_F1 + 4); break;
    case 50: altEnter(); break;
    case 60: altEnter(); break;
    case 70: tap('H'); break;
    case 80: headless::resizeWindow(headless::focusWindow(), 333, 1111); break;
    case 100: headless::postKeyDown(VK_ESCAPE); break;
    default: break;
  }
}

// The walk in the desktop mode plays back as it was walked wherever it is
// played: its back surface has the sizes it had, so pictures, camera and
// clock are the recording's, on a smaller screen, in a small window, and in
// a window the player resizes and sends to full screen meanwhile.
TEST_F(Demos, AWalkInTheDesktopModePlaysBackAtItsOwnSizesOnAnyScreen) {
  using settings::SettingValue;
  EntrySettings walker = walkSettings({
      {{"", "display_mode"}, SettingValue{walk::kDesktopDisplayMode, 0}},
      {{"", "fullscreen"}, SettingValue{0, 0}},
      {{"", "window_size"}, SettingValue{1920, 1080}},
  });
  headless::setDesktopSize(2560, 1440);
  settings = &walker;
  const std::string path = dir.file("desktop.demo");
  std::vector<CameraAt> camera;
  // The clock each pass left, read at its drain.
  std::vector<int64_t> clock;
  const auto recorded = record(
      path,
      [&](int drain) {
        clock.push_back(platform::fakeClockNanoseconds());
        desktopWalk(drain);
      },
      &camera);
  ASSERT_EQ(recorded.size(), 100u);
  // The sizes the walk was shown at, in order.
  std::vector<std::pair<int, int>> shown;
  for (const PresentedPicture& picture : recorded) {
    if (shown.empty() || shown.back() != std::pair{picture.width, picture.height}) {
      shown.push_back({picture.width, picture.height});
    }
  }
  const std::vector<std::pair<int, int>> walked = {{1920, 1080}, {640, 480},   {1920, 1080}, {1000, 700},
                                                   {640, 480},   {1200, 900},  {2560, 1440}, {1200, 900},
                                                   {333, 1111}};
  EXPECT_EQ(shown, walked);
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
  EXPECT_TRUE(demo.start.desktopMode);
  EXPECT_EQ(demo.start.width, 1920);
  EXPECT_EQ(demo.start.height, 1080);
  // Each new size once, when the loop took it (the resize in the 4:3 mode
  // only when F5 took it).
  const std::vector<demo::DesktopSize> taken = {{1000, 700}, {1200, 900}, {2560, 1440}, {1200, 900}, {333, 1111}};
  EXPECT_EQ(demo.sizes, taken);

  struct PlayerSide {
    const char* name;
    bool fullScreen;
    int width;
    int height;
    std::function<void(int)> meanwhile;
  };
  const PlayerSide sides[] = {
      {"full screen on 1280 x 720", true, 1280, 720, nullptr},
      {"a window of 800 x 600", false, 800, 600, nullptr},
      {"a window resized and sent to full screen",
       false, 1920, 1080,
       [](int drain) {
         if (drain == 12) headless::resizeWindow(headless::focusWindow(), 640, 400);
         if (drain == 25 || drain == 45) {
           headless::postSystemKeyDown(platform::VK_RETURN);
           headless::postSystemKeyUp(platform::VK_RETURN);
         }
         if (drain == 55) headless::resizeWindow(headless::focusWindow(), 3000, 2000);
       }},
  };
  for (const PlayerSide& side : sides) {
    SCOPED_TRACE(side.name);
    restart();
    headless::setDesktopSize(side.fullScreen ? side.width : 1366, side.fullScreen ? side.height : 768);
    EntrySettings player = walkSettings({
        {{"", "fullscreen"}, SettingValue{side.fullScreen ? 1 : 0, 0}},
        {{"", "window_size"}, SettingValue{side.width, side.height}},
    });
    settings = &player;
    std::vector<CameraAt> replayedCamera;
    std::vector<int64_t> replayedClock;
    const auto replayed = play(path, false, nullptr, &replayedCamera, [&](int drain) {
      replayedClock.push_back(platform::fakeClockNanoseconds());
      if (side.meanwhile) side.meanwhile(drain);
    });
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
      ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
      ASSERT_EQ(replayedCamera[i].x, camera[i].x) << "frame " << i;
      ASSERT_EQ(replayedCamera[i].y, camera[i].y) << "frame " << i;
    }
    EXPECT_EQ(replayedClock, clock);
  }
}

// A window dragged smaller than a demo holds is recorded at the smallest
// size it holds, and played back at it.
TEST_F(Demos, ADesktopWalkInATinyWindowIsRecordedAtTheSmallestSize) {
  using settings::SettingValue;
  EntrySettings walker = walkSettings({
      {{"", "display_mode"}, SettingValue{walk::kDesktopDisplayMode, 0}},
      {{"", "fullscreen"}, SettingValue{0, 0}},
  });
  settings = &walker;
  const std::string path = dir.file("tiny.demo");
  const auto recorded = record(path, [](int drain) {
    platform::advanceFakeClockNanoseconds(12'000'000);
    if (drain == 2) headless::postKeyDown(platform::VK_UP);
    if (drain == 5) headless::resizeWindow(headless::focusWindow(), 4, 3000);
    if (drain == 10) headless::postKeyDown(platform::VK_ESCAPE);
  });
  ASSERT_EQ(recorded.size(), 10u);
  EXPECT_EQ(recorded.back().width, demo::kMinDesktopSide);
  EXPECT_EQ(recorded.back().height, 3000);
  restart();
  EXPECT_EQ(play(path, false), recorded);
}

// The header's key slots are the walk's actions, with its default keys:
// a first-version demo plays with these.
TEST(DemoKeys, TheHeadersKeySlotsAreTheWalksActionsWithTheirDefaults) {
  // The header holds the actions of its format, the first of the walk's.
  const KeyBindings defaults;
  ASSERT_LE(demo::kDemoKeyCount, static_cast<size_t>(kActionCount));
  for (size_t action = 0; action < demo::kDemoKeyCount; ++action) {
    SCOPED_TRACE(actionName(static_cast<Action>(action)));
    EXPECT_STREQ(demo::kDemoKeys[action].action, actionName(static_cast<Action>(action)));
    EXPECT_EQ(demo::kDemoKeys[action].defaultKey, defaults.keys[action]);
  }
  // The header's ranges are those of the settings.
  const settings::SettingsTable& table = walkSettingsTable();
  const settings::SettingSpec& sensitivity = table.specs[table.find("", "mouse_sensitivity")];
  const settings::SettingSpec& deadZone = table.specs[table.find("", "pad_dead_zone")];
  EXPECT_EQ(sensitivity.minimum, demo::kMinMouseSensitivity);
  EXPECT_EQ(sensitivity.maximum, demo::kMaxMouseSensitivity);
  EXPECT_EQ(sensitivity.defaultValue.number, demo::DemoStart{}.mouseSensitivity);
  EXPECT_EQ(deadZone.minimum, 0);
  EXPECT_EQ(deadZone.maximum, demo::kMaxPadDeadZone);
  EXPECT_EQ(deadZone.defaultValue.number, demo::DemoStart{}.padDeadZone);
}

// The shipped walk, of the first version, plays as it always has: the
// camera and the clock where they were after 400 frames when the format
// had one version, whatever keys and sensitivity the player has, and the
// same pictures as its copy in the second version with the default controls.
TEST_F(Demos, TheShippedWalkPlaysAsBefore) {
  demo::Demo walk;
  ASSERT_TRUE(demo::readDemoFile(VANTOREL_WALK_DEMO, walk)) << errorSink.lastMessage();
  ASSERT_EQ(walk.start.version, 1u);
  walk.frames.resize(400);
  const std::string first = dir.file("first.demo");
  const std::string second = dir.file("second.demo");
  for (uint32_t version : {1u, 2u}) {
    demo::DemoStart start = walk.start;
    start.version = version;
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open((version == 1 ? first : second).c_str(), start));
    for (const demo::DemoFrame& frame : walk.frames) {
      ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX, &walk.messages[frame.firstMessage],
                                  frame.messageCount));
    }
    ASSERT_TRUE(writer.close());
  }
  using settings::SettingValue;
  EntrySettings player = walkSettings({
      {{"", "mouse_sensitivity"}, SettingValue{2000, 0}},
      {{"keys", "forward"}, SettingValue{'W', 0}},
      {{"keys", "walls"}, SettingValue{'O', 0}},
  });
  settings = &player;
  std::vector<CameraAt> camera;
  const auto pictures = play(first, false, nullptr, &camera);
  ASSERT_EQ(pictures.size(), 400u);
  // Bit for bit what the walk gave before the second version.
  EXPECT_EQ(camera.back().x, 0x1.0635dap+12f);
  EXPECT_EQ(camera.back().y, 0x1.176742p+14f);
  EXPECT_EQ(platform::fakeClockNanoseconds(), 1777125021859);
  restart();
  EXPECT_EQ(play(second, false), pictures);
}

// Under ThreadSanitizer a frame costs some forty times as much: there the
// walk's first kFramesUnderThreadSanitizer frames are played, elsewhere the
// whole walk.
#if defined(__SANITIZE_THREAD__)
constexpr bool kWholeWalk = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kWholeWalk = false;
#else
constexpr bool kWholeWalk = true;
#endif
#else
constexpr bool kWholeWalk = true;
#endif
constexpr size_t kFramesUnderThreadSanitizer = 600;

// The shipped walk, every frame of it, shows the pictures it always showed:
// one hash over all of them (and one over the first 600), as this
// program drew them when the hashes were taken. A change to any pixel rule,
// start setting, default key or display mode the walk goes through shows
// here.
TEST_F(Demos, TheShippedWalkShowsTheSamePicturesThroughout) {
  std::string path = VANTOREL_WALK_DEMO;
  if (!kWholeWalk) {
    demo::Demo walk;
    ASSERT_TRUE(demo::readDemoFile(VANTOREL_WALK_DEMO, walk)) << errorSink.lastMessage();
    walk.frames.resize(kFramesUnderThreadSanitizer);
    path = dir.file("first.demo");
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), walk.start));
    for (const demo::DemoFrame& frame : walk.frames) {
      ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX, &walk.messages[frame.firstMessage],
                                  frame.messageCount));
    }
    ASSERT_TRUE(writer.close());
  }
  const std::vector<PresentedPicture> pictures =
      play(path, false, nullptr, nullptr, nullptr, presentedPictureByWords, 6000);
  ASSERT_EQ(pictures.size(), kWholeWalk ? 5650u : kFramesUnderThreadSanitizer);
  uint64_t all = 14695981039346656037ull;
  uint64_t first = all;
  std::set<std::pair<int, int>> sizes;
  for (size_t i = 0; i < pictures.size(); ++i) {
    all = (all ^ pictures[i].hash) * 1099511628211ull;
    if (i < kFramesUnderThreadSanitizer) first = all;
    sizes.insert({pictures[i].width, pictures[i].height});
  }
  EXPECT_EQ(first, 7507426339947223445u);
  if (!kWholeWalk) return;
  for (const std::pair<int, int>& mode : {std::pair{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 960}}) {
    EXPECT_EQ(sizes.count(mode), 1u) << mode.first << "x" << mode.second;
  }
  EXPECT_EQ(all, 6376712241202031846u);
}

// The field of view of the walk goes into the demo's header and comes back
// when it is played; demos of the second format keep the 4:3 one, whatever
// the player's setting says.
TEST_F(Demos, TheFieldOfViewIsRecordedAndPlayedBack) {
  using settings::SettingValue;
  EntrySettings walker = walkSettings({{{"", "fov"}, SettingValue{90000, 0}}});
  settings = &walker;
  const std::string path = dir.file("fov.demo");
  record(path, [](int drain) {
    platform::advanceFakeClockNanoseconds(10'000'000);
    if (drain == 20) headless::postKeyDown(platform::VK_ESCAPE);
  });
  demo::Demo recorded;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), recorded)) << errorSink.lastMessage();
  EXPECT_EQ(recorded.start.fov, 90.0f);
  restart();
  EntrySettings player = walkSettings({{{"", "fov"}, SettingValue{40000, 0}}});
  settings = &player;
  int32_t seen = 0;
  {
    demo::Demo demo;
    ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo));
    DemoPlayer playerSession(demo, false);
    WatchedSession watched(playerSession);
    runEntry(&watched, [&](int) {
      if (watched.game != nullptr) seen = watched.game->fieldOfView;
    });
  }
  EXPECT_EQ(seen, 90000);

  // The same walk in the second format: the 4:3 field of view.
  recorded.start.version = 2;
  const std::string second = dir.file("fov2.demo");
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(second.c_str(), recorded.start));
    for (const demo::DemoFrame& frame : recorded.frames) {
      ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX,
                                  frame.messageCount > 0 ? &recorded.messages[frame.firstMessage] : nullptr,
                                  frame.messageCount));
    }
    ASSERT_TRUE(writer.close());
  }
  restart();
  settings = &player;
  {
    demo::Demo demo;
    ASSERT_TRUE(demo::readDemoFile(second.c_str(), demo));
    DemoPlayer playerSession(demo, false);
    WatchedSession watched(playerSession);
    runEntry(&watched, [&](int) {
      if (watched.game != nullptr) seen = watched.game->fieldOfView;
    });
  }
  EXPECT_EQ(seen, Game::kDefaultFieldOfView);
}

TEST_F(Demos, PlaybackStartsFromTheStateInTheFile) {
  // A demo of three passes that starts at 320 x 240 with every setting away
  // from its default.
  const std::string path = dir.file("start.demo");
  demo::DemoStart start;
  start.width = 320;
  start.height = 240;
  start.wallsEnabled = 0;
  start.helpVisible = 1;
  start.flipMode = true;
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), start));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.addFrame(10'000'000, 0, nullptr, 0));
    ASSERT_TRUE(writer.close());
  }
  const auto pictures = play(path, false);
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures.back().width, 320);
  EXPECT_TRUE(headless::lastPresentWasFlip());
}

// Refuses the next display mode just before the inner session sets up the
// demo's start (the start-up mode has gone through by then).
class RefusingTheStartMode : public DemoSession {
 public:
  explicit RefusingTheStartMode(DemoSession& inner) : inner(inner) {}
  void beforeGame() override { inner.beforeGame(); }
  bool beforeLoop(MainLoop& loop) override {
    platform::headless::failNext("setDisplayMode");
    return inner.beforeLoop(loop);
  }
  void afterLoop(MainLoop& loop) override { inner.afterLoop(loop); }
  DemoSession& inner;
};

TEST_F(Demos, ARefusedStartModeEndsThePlaybackAsAFailure) {
  const std::string path = dir.file("refused.demo");
  demo::DemoStart start;
  start.width = 1024;
  start.height = 768;
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), start));
    ASSERT_TRUE(writer.addFrame(10'000'000, 0, nullptr, 0));
    ASSERT_TRUE(writer.close());
  }
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo));
  DemoPlayer player(demo, false);
  RefusingTheStartMode refusing(player);
  const auto pictures = runEntry(&refusing, [](int) { DrainScript::fail("the loop must not run"); });
  EXPECT_TRUE(pictures.empty());
  EXPECT_TRUE(player.startFailed());
  EXPECT_EQ(player.framesPlayed(), 0u);
  ASSERT_FALSE(headless::errorBoxes().empty());
  EXPECT_EQ(headless::errorBoxes().back().text, "Could not set displaymode");
}

TEST_F(Demos, PacedPlaybackTakesAtLeastTheRecordedTime) {
  const std::string path = dir.file("paced.demo");
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), demo::DemoStart{}));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(writer.addFrame(20'000'000, 0, nullptr, 0));
    ASSERT_TRUE(writer.close());
  }
  const int64_t before = platform::realClockNanoseconds();
  play(path, true);
  // The first pass follows at once; the nine after it wait 20 ms each.
  EXPECT_GE(platform::realClockNanoseconds() - before, 9 * 20'000'000);
}

// The walk gives up its time slice after every frame; a timedemo measures
// the drawing and does not, unless its frame rate is limited (then it sleeps
// to the limit, or yields when a frame came late).
TEST_F(Demos, OnlyATimedPlaybackGoesWithoutTheYield) {
  const std::string path = dir.file("yield.demo");
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), demo::DemoStart{}));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(writer.addFrame(1'000'000, 0, nullptr, 0));
    ASSERT_TRUE(writer.close());
  }
  uint64_t before = platform::timeSlicesYielded();
  play(path, false);
  EXPECT_EQ(platform::timeSlicesYielded() - before, 0u) << "timed";

  restart();
  before = platform::timeSlicesYielded();
  play(path, true);
  EXPECT_GE(platform::timeSlicesYielded() - before, 20u) << "paced";

  // At most 1000 frames a second: each frame sleeps or yields.
  using settings::SettingValue;
  EntrySettings limited = walkSettings({{{"", "fps_limit"}, SettingValue{1000, 0}}});
  settings = &limited;
  restart();
  before = platform::timeSlicesYielded();
  const int64_t started = platform::realClockNanoseconds();
  play(path, false);
  const uint64_t yields = platform::timeSlicesYielded() - before;
  const bool slept = platform::realClockNanoseconds() - started >= 19 * 1'000'000;
  EXPECT_TRUE(yields > 0 || slept) << "limited";

  // The walk itself: a yield for each of its frames.
  settings = nullptr;
  restart();
  before = platform::timeSlicesYielded();
  const auto frames = runEntry(nullptr, [](int drain) {
    platform::advanceFakeClockNanoseconds(1'000'000);
    if (drain == 10) headless::postKeyDown(platform::VK_ESCAPE);
  });
  EXPECT_GE(platform::timeSlicesYielded() - before, frames.size() - 1);
}

// A recorded pause of a day (a damaged file, or a recording left paused):
// what the user does during it ends the playback at once, through the wait
// of the message queue, after the pass that was waiting is shown.
TEST_F(Demos, EscapeOrACloseEndsAPacedPlaybackDuringALongPause) {
  const std::string path = dir.file("pause.demo");
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), demo::DemoStart{}));
    const demo::DemoMessage activation{platform::WM_ACTIVATE, platform::WA_ACTIVE, 0};
    ASSERT_TRUE(writer.addFrame(0, 0, &activation, 1));
    ASSERT_TRUE(writer.addFrame(demo::kMaxStepNanoseconds, 0, nullptr, 0));
    ASSERT_TRUE(writer.addFrame(demo::kMaxStepNanoseconds, 0, nullptr, 0));
    ASSERT_TRUE(writer.close());
  }
  struct Case {
    const char* name;
    std::function<void()> user;
  };
  const Case cases[] = {
      {"Escape", [] { headless::postKeyDown(platform::VK_ESCAPE); }},
      {"a close request", [] { headless::postCloseRequest(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    int waits = 0;
    headless::setWaitHook([&] {
      ++waits;
      c.user();
    });
    uint32_t played = 0;
    const auto pictures = play(path, true, &played);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(played, 2u) << "the pass after the first was waiting; the one after it never came";
    EXPECT_EQ(pictures.size(), 2u);
  }
}

// No window can be made: the recording never starts and the file keeps its
// old demo; no new version is left beside it.
TEST_F(Demos, ARecordingThatCannotStartLeavesTheFileAsItWas) {
  const std::string path = dir.file("old.demo");
  record(path, [](int drain) {
    platform::advanceFakeClockNanoseconds(5'000'000);
    if (drain == 3) headless::postKeyDown(platform::VK_ESCAPE);
  });
  const std::string old = fileText(path);
  ASSERT_FALSE(old.empty());
  restart();
  {
    DemoRecorder recorder(path, false);
    ASSERT_TRUE(recorder.open());
    headless::failNextWindowOperation("createWindow");
    const auto pictures = runEntry(&recorder, [](int) {});
    EXPECT_TRUE(pictures.empty());
    EXPECT_FALSE(recorder.walkStarted());
    EXPECT_FALSE(recorder.demoInPlace());
    EXPECT_EQ(fileText(path), old);
  }
  EXPECT_EQ(fileText(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// The disk fills during the walk: one line on standard error names the file
// and the reason while the walk goes on; the demo put in place at the end
// holds the frames before the failure, whole.
TEST_F(Demos, AFullDiskIsToldAtOnceAndTheDemoKeepsItsWholeFrames) {
  const std::string path = dir.file("full.demo");
  DemoRecorder recorder(path, false);
  ASSERT_TRUE(recorder.open());
  // The header (written again with the walk's start) and about ten frames
  // (a record and a count each, the first few with messages) go through.
  platform::faults::failWritesAfter(2 * demo::kHeaderBytes + 10 * (demo::kRecordBytes + 4), ENOSPC);
  testing::internal::CaptureStderr();
  const auto pictures = runEntry(&recorder, [](int drain) {
    platform::advanceFakeClockNanoseconds(5'000'000);
    if (drain == 40) headless::postKeyDown(platform::VK_ESCAPE);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  platform::faults::clear();
  EXPECT_EQ(pictures.size(), 40u) << "the walk went on after the failure";
  EXPECT_TRUE(recorder.failed());
  EXPECT_TRUE(recorder.demoInPlace());
  const uint32_t kept = recorder.frameCount();
  EXPECT_GE(kept, 9u);
  EXPECT_LT(kept, 20u);
  EXPECT_EQ(err, "vantorel: " + path + ": cannot write the demo file: No space left on device; the recording ends "
                 "after " + std::to_string(kept) + " frames\n");
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
  EXPECT_EQ(demo.frames.size(), kept);
}

TEST(DemoTiming, StatisticsOfThePasses) {
  std::vector<int64_t> passes;
  for (int i = 100; i >= 1; --i) passes.push_back(i * 1'000'000);  // 1 .. 100 ms, reversed
  const DemoTiming timing = timingOf(passes);
  EXPECT_EQ(timing.frames, 100u);
  EXPECT_DOUBLE_EQ(timing.seconds, 5.05);
  EXPECT_DOUBLE_EQ(timing.minimumMs, 1.0);
  EXPECT_DOUBLE_EQ(timing.medianMs, 50.0);
  EXPECT_DOUBLE_EQ(timing.percentile99Ms, 99.0);
  EXPECT_DOUBLE_EQ(timing.maximumMs, 100.0);
  EXPECT_EQ(timingSummary("d.demo", timing),
            "timedemo d.demo: 100 frames, 5.050 seconds, 19.8 FPS; frame time ms: min 1.000, median 50.000, "
            "99th percentile 99.000, max 100.000; 1 thread, plain; camera path 0000000000000000\n");
  DemoTiming drawnBy = timing;
  drawnBy.threads = 8;
  drawnBy.vectorPath = "avx2";
  drawnBy.cameraPath = 0x0123456789abcdefull;
  EXPECT_EQ(timingSummary("d.demo", drawnBy),
            "timedemo d.demo: 100 frames, 5.050 seconds, 19.8 FPS; frame time ms: min 1.000, median 50.000, "
            "99th percentile 99.000, max 100.000; 8 threads, avx2; camera path 0123456789abcdef\n");

  std::vector<int64_t> none;
  EXPECT_EQ(timingOf(none).frames, 0u);
  EXPECT_EQ(timingOf(none).framesPerSecond(), 0.0);
}

namespace {

// A level of 12 x 6 cells: a hall with a pillar, the start in its west end
// looking east (the camera looks along (-sin, cos) of its heading).
const char kHallLevel[] =
    "vantorel-level 1\n"
    "name = A small hall\n"
    "start = 1.5 2.5 4.712389\n"
    "grid\n"
    "111111111111\n"
    "1..........1\n"
    "1....2.....1\n"
    "1..........1\n"
    "1..........1\n"
    "111111111111\n";

// The same hall with its pillar moved, as saved again from an editor.
const char kHallSavedAgain[] =
    "vantorel-level 1\n"
    "name = A small hall\n"
    "start = 1.5 2.5 4.712389\n"
    "grid\n"
    "111111111111\n"
    "1..........1\n"
    "1..........1\n"
    "1.......3..1\n"
    "1..........1\n"
    "111111111111\n";

void writeText(const std::string& path, const char* text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

// A level dropped on the window during a recording loads at once and starts
// at its start; the demo keeps it, so it plays the same pictures after the
// file is gone.
TEST_F(Demos, AWalkOnADroppedLevelPlaysWithoutTheLevelFile) {
  const std::string level = dir.file("hall.level");
  writeText(level, kHallLevel);
  const std::string path = dir.file("dropped.demo");
  std::vector<CameraAt> camera;
  const auto recorded = record(
      path,
      [&](int drain) {
        platform::advanceFakeClockNanoseconds(12'000'000);
        if (drain == 3) headless::dropFile(level.c_str());
        if (drain == 5) headless::postKeyDown(platform::VK_UP);
        if (drain >= 10 && drain < 30) headless::moveMouse(7);
        if (drain == 60) headless::postKeyDown(platform::VK_ESCAPE);
      },
      &camera);
  ASSERT_EQ(recorded.size(), 60u);
  // The third drain delivered the drop; the fourth pass put the level in
  // place (camera[i] is the camera at drain i + 1).
  EXPECT_EQ(camera[2].x, 4000.0f);
  EXPECT_EQ(camera[3].x, 1.5f * 1024.0f);
  EXPECT_EQ(camera[3].y, 2.5f * 1024.0f);

  demo::Demo kept;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), kept)) << errorSink.lastMessage();
  EXPECT_EQ(kept.start.version, 3u);
  EXPECT_EQ(kept.startLevel, -1);
  ASSERT_EQ(kept.levels.size(), 1u);
  EXPECT_EQ(kept.levels[0].text, kHallLevel);
  EXPECT_FALSE(kept.levels[0].keepCamera);
  ASSERT_EQ(kept.levels[0].textures.size(), 3u);  // wall 1, wall 2, the floor
  EXPECT_EQ(kept.frames[3].levelChange, 0);

  std::filesystem::remove(level);
  restart();
  std::vector<CameraAt> replayedCamera;
  const auto replayed = play(path, false, nullptr, &replayedCamera);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
  EXPECT_EQ(replayedCamera.back().x, camera.back().x);
  EXPECT_EQ(replayedCamera.back().y, camera.back().y);
}

// A save of the level file is walked at once, the camera staying where it
// is; a faulty save keeps the level and says where the fault is; the demo
// keeps every level put in place.
TEST_F(Demos, SavesOfTheLevelFileAreWalkedAndKeptInTheDemo) {
  const std::string level = dir.file("hall.level");
  writeText(level, kHallLevel);
  const std::string path = dir.file("saved.demo");
  std::vector<CameraAt> camera;
  std::vector<PresentedPicture> recorded;
  testing::internal::CaptureStderr();
  recorded = record(
      path,
      [&](int drain) {
        platform::advanceFakeClockNanoseconds(12'000'000);
        if (drain == 2) headless::dropFile(level.c_str());
        if (drain == 6) headless::postKeyDown(platform::VK_UP);
        if (drain == 12) writeText(level, "vantorel-level 1\nstart = 1.5 2.5 0\ngrid\n111\n1.\n111\n");
        if (drain == 20) writeText(level, kHallSavedAgain);
        if (drain == 40) headless::postKeyDown(platform::VK_ESCAPE);
      },
      &camera);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("vantorel: " + level + ":5:3: open cell on the border (row 1, column 2)"), std::string::npos)
      << errors;
  // The camera walked on through both saves.
  EXPECT_GT(camera[25].x, camera[13].x);
  EXPECT_GT(camera[13].x, 1.5f * 1024.0f);

  demo::Demo kept;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), kept)) << errorSink.lastMessage();
  ASSERT_EQ(kept.levels.size(), 2u);
  EXPECT_EQ(kept.levels[1].text, kHallSavedAgain);
  EXPECT_TRUE(kept.levels[1].keepCamera);

  std::filesystem::remove(level);
  restart();
  const auto replayed = play(path, false);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i;
}
