// What is drawn over the view besides the panel: notices (folded when
// repeated, gone after their time, never in a demo's pictures), the counter
// and hint hidden by the hud key, and the overhead map of the map key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/notices.h"
#include "lib/platform/keymap.h"
#include "tests/app/app_fixture.h"
#include "world/mip_texture.h"

namespace {

TEST(NoticeLine, RepeatsAreFoldedAndTheLineGoesAfterItsTime) {
  Notices notices;
  const int64_t start = 1'000'000'000;
  EXPECT_EQ(notices.shown(start), nullptr);
  notices.sayAt("screenshot not taken: 3 pictures are still being written", start);
  ASSERT_NE(notices.shown(start), nullptr);
  EXPECT_STREQ(notices.shown(start), "screenshot not taken: 3 pictures are still being written");
  for (int i = 0; i < 92; ++i) notices.sayAt("screenshot not taken: 3 pictures are still being written", start + i);
  EXPECT_STREQ(notices.shown(start + 100), "screenshot not taken: 3 pictures are still being written (x93)");
  // Another line replaces it, counted anew.
  notices.sayAt("a gamepad was connected", start + 200);
  EXPECT_STREQ(notices.shown(start + 200), "a gamepad was connected");
  // About three seconds after the last saying it is gone.
  EXPECT_NE(notices.shown(start + 200 + Notices::kShownNanoseconds - 1), nullptr);
  EXPECT_EQ(notices.shown(start + 200 + Notices::kShownNanoseconds), nullptr);
  // What text output cannot draw as written shows as '?'.
  notices.sayAt("screenshot saved to /home/\xd0\xbc/a.png", start + 300);
  EXPECT_STREQ(notices.shown(start + 300), "screenshot saved to /home/?" "?/a.png");
  // The same line after it went is a new one.
  notices.sayAt("a gamepad was connected", start + 300 + Notices::kShownNanoseconds);
  EXPECT_STREQ(notices.shown(start + 300 + Notices::kShownNanoseconds), "a gamepad was connected");
}

class Overlays : public RunningProgram {
 protected:
  // Pixels of the presented frame in this colour, in the given rows.
  static int pixelsOf(uint32_t colour, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 640; ++x) count += presentedPixel(x, y) == colour;
    }
    return count;
  }
};

TEST_F(Overlays, ANoticeShowsOverTheViewButNotInADemosPictures) {
  frameAfterMessages();
  const int before = pixelsOf(0x00E0E0E0u, 440, 480);
  notices().say("screenshot saved to /tmp/x.png");
  frameAfterMessages();
  EXPECT_GT(pixelsOf(0x00E0E0E0u, 440, 480), before + 100);
  loop->demoPictures = true;
  frameAfterMessages();
  EXPECT_EQ(pixelsOf(0x00E0E0E0u, 440, 480), before);
}

TEST_F(Overlays, TheHudKeyHidesTheCounterAndTheHint) {
  frameAfterMessages();
  EXPECT_GT(pixelsOf(0x00808080u, 0, 20), 60);
  window.handleMessage(platform::WM_SYSKEYDOWN, platform::VK_F1 + 9, 0);  // F10, a system key
  frameAfterMessages();
  EXPECT_TRUE(game->hudHidden);
  EXPECT_EQ(pixelsOf(0x00808080u, 0, 20), 0);
  window.handleMessage(platform::WM_SYSKEYDOWN, platform::VK_F1 + 9, 0);
  frameAfterMessages();
  EXPECT_FALSE(game->hudHidden);
  EXPECT_GT(pixelsOf(0x00808080u, 0, 20), 60);
  // F10 with Alt held is no command.
  window.handleMessage(platform::WM_SYSKEYDOWN, platform::VK_F1 + 9, platform::kKeyAltHeldBit);
  frameAfterMessages();
  EXPECT_FALSE(game->hudHidden);
}

TEST_F(Overlays, TheMapKeyShowsTheLevelFromAboveInItsWallsAverageColours) {
  frameAfterMessages();
  tap(platform::VK_TAB);
  frameAfterMessages();
  ASSERT_TRUE(game->mapVisible);
  // The level's corner cell (0, 0) is a wall: its colour is its texture's
  // 1 x 1 level. North up: row 0 of the level is the map's bottom row.
  const MipTexture* wall = game->map.textureFor(game->map.layout[0]);
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(wall->levels, nullptr);
  const uint32_t average = wall->levels[wall->levelCount - 1][0];
  // 40 x 20 cells in 9 tenths of 640 x 480: 14 pixels each, centred.
  const int cell = 14;
  const int left = (640 - 40 * cell) / 2;
  const int top = (480 - 20 * cell) / 2;
  EXPECT_EQ(presentedPixel(left + cell / 2, top + 20 * cell - cell / 2), average);
  // The walker's dot is white, at its place.
  const int walkerX = left + static_cast<int>(game->posX / 1024.0f * cell);
  const int walkerY = top + 20 * cell - static_cast<int>(game->posY / 1024.0f * cell);
  EXPECT_EQ(presentedPixel(walkerX, walkerY), 0x00FFFFFFu);
  // Heading up turns it about the walker, who stays in the middle.
  game->mapHeadingUp = true;
  frameAfterMessages();
  EXPECT_EQ(presentedPixel(320, 240), 0x00FFFFFFu);
  tap(platform::VK_TAB);
  frameAfterMessages();
  EXPECT_FALSE(game->mapVisible);
  EXPECT_NE(presentedPixel(320, 240), 0x00FFFFFFu);
}

}  // namespace
