// Demos through the whole entry on the headless back end: a scripted walk
// recorded, then played back, gives the same picture frame by frame; the
// start state comes from the file; pacing waits for the recorded time; the
// timedemo statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/demo_player.h"
#include "app/demo_recorder.h"
#include "app/entry.h"
#include "lib/demo/demo_reader.h"
#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/keymap.h"
#include "tests/app/app_fixture.h"
#include "tests/lib/image/temp_dir.h"

namespace {

namespace headless = platform::headless;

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

class Demos : public HeadlessProgram {
 protected:
  void TearDown() override {
    headless::setDrainHook(nullptr);
    HeadlessProgram::TearDown();
  }

  // The entry with a session; the picture presented by each pass is
  // collected at the drain that follows it, after script(drain) ran.
  std::vector<PresentedPicture> runEntry(DemoSession* session, std::function<void(int)> script) {
    std::vector<PresentedPicture> pictures;
    int drains = 0;
    headless::setDrainHook([&] {
      pictures.push_back(presentedPicture());
      script(++drains);
      if (drains > 2000) FAIL() << "the loop did not end";
    });
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
    setEntryDemo(session);
    WinMain(platform::currentInstance(), nullptr, "", 1);
    setEntryDemo(nullptr);
    std::filesystem::current_path(previousFolder);
    headless::setDrainHook(nullptr);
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

  std::vector<PresentedPicture> play(const std::string& path, bool paced, uint32_t* played = nullptr) {
    demo::Demo demo;
    EXPECT_TRUE(demo::readDemoFile(path.c_str(), demo)) << errorSink.lastMessage();
    DemoPlayer player(demo, paced);
    auto pictures = runEntry(&player, [](int) {});
    if (played != nullptr) *played = player.framesPlayed();
    return pictures;
  }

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
  }
  demo::Demo demo;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), demo));
  DemoPlayer player(demo, false);
  RefusingTheStartMode refusing(player);
  const auto pictures = runEntry(&refusing, [](int) { FAIL() << "the loop must not run"; });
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
  }
  const int64_t before = platform::realClockNanoseconds();
  play(path, true);
  // The first pass follows at once; the nine after it wait 20 ms each.
  EXPECT_GE(platform::realClockNanoseconds() - before, 9 * 20'000'000);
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
            "99th percentile 99.000, max 100.000; 1 thread, plain\n");
  DemoTiming drawnBy = timing;
  drawnBy.threads = 8;
  drawnBy.vectorPath = "avx2";
  EXPECT_EQ(timingSummary("d.demo", drawnBy),
            "timedemo d.demo: 100 frames, 5.050 seconds, 19.8 FPS; frame time ms: min 1.000, median 50.000, "
            "99th percentile 99.000, max 100.000; 8 threads, avx2\n");

  std::vector<int64_t> none;
  EXPECT_EQ(timingOf(none).frames, 0u);
  EXPECT_EQ(timingOf(none).framesPerSecond(), 0.0);
}
