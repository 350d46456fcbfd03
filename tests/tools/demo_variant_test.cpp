// The demo variant tool on demos of each format version: the walk held at
// one mode and presentation, written in the version it was read in, with
// its controls and pad states, and without the key messages that would
// change the mode or the presentation.
#include <gtest/gtest.h>

#include <string>

#include "lib/demo/demo_reader.h"
#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"
#include "tests/tools/tool_run.h"

namespace {

platform::GamepadState pushed(int16_t forward, uint16_t buttons) {
  platform::GamepadState state;
  state.axes[platform::kPadLeftY] = forward;
  state.buttons = buttons;
  return state;
}

// Four frames; the second version's with WASD forward, sensitivity 2.5 and
// pads changing at the first and third frames.
demo::Demo writeWalk(const std::string& path, uint32_t version) {
  demo::DemoStart start;
  start.version = version;
  const bool withControls = version >= 2;
  if (withControls) {
    start.mouseSensitivity = 2500;
    start.keys[0] = 'W';
    start.keys[13] = 'O';  // walls, off W
  }
  const platform::GamepadState pads[] = {pushed(-32768, 0), pushed(-32768, 0), pushed(100, 1u << platform::kPadStart),
                                         pushed(100, 1u << platform::kPadStart)};
  const demo::DemoMessage messages[] = {{platform::WM_KEYDOWN, 'M', 1}, {platform::WM_KEYDOWN, 'S', 1},
                                        {platform::WM_KEYDOWN, platform::VK_F1, 1}, {platform::WM_KEYUP, 'M', 1}};
  demo::DemoWriter writer;
  EXPECT_TRUE(writer.open(path.c_str(), start)) << errorSink.lastMessage();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(writer.addFrame(16'000'000 + i, i, &messages[i], 1, withControls ? pads[i] : platform::GamepadState{}))
        << errorSink.lastMessage();
  }
  EXPECT_TRUE(writer.close());
  demo::Demo walk;
  EXPECT_TRUE(demo::readDemoFile(path.c_str(), walk)) << errorSink.lastMessage();
  return walk;
}

}  // namespace

TEST(DemoVariant, KeepsTheVersionTheControlsAndThePads) {
  fixture::TempDir dir;
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string in = dir.file("in.demo");
    const std::string out = dir.file("out.demo");
    const demo::Demo walk = writeWalk(in, version);
    const fixture::ToolResult result = fixture::runTool(
        VANTOREL_DEMO_VARIANT_TOOL, fixture::quoted(in) + " " + fixture::quoted(out) + " --size 320x240 --present flip",
        dir);
    ASSERT_EQ(result.status, 0);
    demo::Demo held;
    ASSERT_TRUE(demo::readDemoFile(out.c_str(), held)) << errorSink.lastMessage();
    EXPECT_EQ(held.start.version, version);
    EXPECT_EQ(held.start.width, 320);
    EXPECT_TRUE(held.start.flipMode);
    EXPECT_EQ(held.start.keys, walk.start.keys);
    EXPECT_EQ(held.start.mouseSensitivity, walk.start.mouseSensitivity);
    // S and F1 are left out; M down and up stay.
    ASSERT_EQ(held.messages.size(), 2u);
    EXPECT_EQ(held.messages[0].wParam, static_cast<uint32_t>('M'));
    EXPECT_EQ(held.messages[1].message, platform::WM_KEYUP);
    ASSERT_EQ(held.frames.size(), walk.frames.size());
    for (size_t i = 0; i < walk.frames.size(); ++i) {
      EXPECT_EQ(held.frames[i].stepNanoseconds, walk.frames[i].stepNanoseconds);
      EXPECT_EQ(held.frames[i].mouseX, walk.frames[i].mouseX);
      EXPECT_EQ(held.frames[i].padChange, walk.frames[i].padChange);
    }
    EXPECT_EQ(held.pads, walk.pads);
    EXPECT_EQ(held.pads.size(), version >= 2 ? 2u : 0u);
  }
}

// A walk that starts in the desktop mode, with the presentation on P and F5
// and P pressed: held at 320 x 240, it leaves out the walk's own keys of the
// modes and the presentation (S, no longer bound to it, stays) and the sizes
// the desktop mode took.
TEST(DemoVariant, HoldsADesktopWalkAtAFixedModeByTheWalksOwnKeys) {
  fixture::TempDir dir;
  const std::string in = dir.file("in.demo");
  const std::string out = dir.file("out.demo");
  demo::DemoStart start;
  start.desktopMode = true;
  start.width = 1920;
  start.height = 1080;
  start.keys[11] = 'P';  // present
  const demo::DemoMessage messages[] = {{platform::WM_KEYDOWN, platform::VK_F1 + 4, 1},
                                        {platform::WM_KEYDOWN, 'P', 1},
                                        {platform::WM_KEYDOWN, 'S', 1},
                                        {platform::WM_KEYDOWN, platform::VK_F12, 1}};
  const demo::DesktopSize sizes[] = {{1920, 1080}, {1000, 700}, {1000, 700}, {1200, 900}};
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(in.c_str(), start)) << errorSink.lastMessage();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(writer.addFrame(16'000'000, i, &messages[i], 1, {}, sizes[i]));
    ASSERT_TRUE(writer.close());
  }
  const fixture::ToolResult result = fixture::runTool(
      VANTOREL_DEMO_VARIANT_TOOL, fixture::quoted(in) + " " + fixture::quoted(out) + " --size 320x240 --present copy",
      dir);
  ASSERT_EQ(result.status, 0);
  demo::Demo held;
  ASSERT_TRUE(demo::readDemoFile(out.c_str(), held)) << errorSink.lastMessage();
  EXPECT_FALSE(held.start.desktopMode);
  EXPECT_EQ(held.start.width, 320);
  EXPECT_EQ(held.start.height, 240);
  EXPECT_TRUE(held.sizes.empty());
  ASSERT_EQ(held.frames.size(), 4u);
  ASSERT_EQ(held.messages.size(), 1u);
  EXPECT_EQ(held.messages[0].wParam, static_cast<uint32_t>('S'));
  EXPECT_EQ(held.frames[2].messageCount, 1u);
}

// With --desktop the walk starts in the desktop mode at the given size, in
// the second format when it was read from the first (which has no desktop
// mode); without it, a size that is no display mode is refused.
// --frames keeps the first frames only.
TEST(DemoVariant, HoldsAWalkInTheDesktopModeAtAnySize) {
  fixture::TempDir dir;
  const std::string in = dir.file("in.demo");
  const std::string out = dir.file("out.demo");
  const demo::Demo walk = writeWalk(in, 1);
  const fixture::ToolResult result = fixture::runTool(
      VANTOREL_DEMO_VARIANT_TOOL,
      fixture::quoted(in) + " " + fixture::quoted(out) + " --size 3840x2160 --desktop --present copy --frames 3", dir);
  ASSERT_EQ(result.status, 0);
  demo::Demo held;
  ASSERT_TRUE(demo::readDemoFile(out.c_str(), held)) << errorSink.lastMessage();
  EXPECT_EQ(held.start.version, 2u);
  EXPECT_TRUE(held.start.desktopMode);
  EXPECT_EQ(held.start.width, 3840);
  EXPECT_EQ(held.start.height, 2160);
  EXPECT_FALSE(held.start.flipMode);
  // The first three of the four frames.
  ASSERT_EQ(held.frames.size(), 3u);
  for (size_t i = 0; i < held.frames.size(); ++i) EXPECT_EQ(held.frames[i].mouseX, walk.frames[i].mouseX);

  const fixture::ToolResult refused = fixture::runTool(
      VANTOREL_DEMO_VARIANT_TOOL, fixture::quoted(in) + " " + fixture::quoted(out) + " --size 3840x2160 --present copy",
      dir);
  EXPECT_EQ(refused.status, 2);
}
