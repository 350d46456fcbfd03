// The help and settings panel: its surface, every text at its place and in
// its colour, the values of the settings, rebuilding after a command, and a
// panel that cannot be created.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/cp1251.h"
#include "tests/app/app_fixture.h"

namespace {

// Pixel values of the panel colours on the 8-8-8 display.
constexpr uint32_t kHeaderPixel = 0x00C80064;
constexpr uint32_t kLabelPixel = 0x0000C864;
constexpr uint32_t kKeyPixel = 0x0000B4FF;
constexpr uint32_t kValuePixel = 0x00B400FF;

// One expected text: its left and top position, its colour as drawText takes it, and its bytes,
// which are null where a setting must show nothing.
struct Text {
  int x;
  int y;
  uint32_t color;  // 0x00BBGGRR
  const char* bytes;
};

// These live at namespace scope because expectedPanel stores their c_str() pointers in the rows it
// returns; a local array would leave those pointers dangling.
constexpr auto kControls = cp1251(u8"Управление:");
constexpr auto kForward = cp1251(u8"Двигаться вперед/назад");
constexpr auto kArrowsUpDown = cp1251(u8"Стрелка вверх/вниз");
constexpr auto kStrafe = cp1251(u8"Шаг влево/вправо");
constexpr auto kArrowsLeftRight = cp1251(u8"Стрелка влево/вправо");
constexpr auto kTurn = cp1251(u8"Поворот влево/вправо");
constexpr auto kMouse = cp1251(u8"Мышь");
constexpr auto kUp = cp1251(u8"Двигаться вверх");
constexpr auto kDown = cp1251(u8"Двигаться вниз");
constexpr auto kQuit = cp1251(u8"Выход");
constexpr auto kResolution = cp1251(u8"Разрешение экрана");
constexpr auto kSettings = cp1251(u8"Настройки:");
constexpr auto kSmooth = cp1251(u8"Плавность движений");
constexpr auto kWalls = cp1251(u8"Стены");
constexpr auto kCollision = cp1251(u8"Ограничение движений");
constexpr auto kBuffering = cp1251(u8"Дополнительная буферизация");
constexpr auto kBilinear = cp1251(u8"Билинейное сглаживание");
constexpr auto kVersion = cp1251(u8"Версия");

// The four pixel colours above with red and blue swapped, since drawText takes 0x00BBGGRR: L is
// 0x64C800, and its pixel reads 0x0000C864.
constexpr uint32_t H = 0x6400C8, L = 0x64C800, K = 0xFFB400, V = 0xFF00B4;

// The panel as it must look, with the given value texts for the settings.
std::vector<Text> expectedPanel(const char* mip, const char* smooth, const char* walls,
                                const char* collision, const char* buffering, const char* bilinear) {
  // Rows are 20 pixels apart. The left half has labels at x 0 and keys at 170; the right half has
  // labels at 350, values at 570 and keys at 610.
  return {
      {0, 20, H, kControls.c_str()},
      {0, 40, L, kForward.c_str()},       {170, 40, K, kArrowsUpDown.c_str()},
      {0, 60, L, kStrafe.c_str()},        {170, 60, K, kArrowsLeftRight.c_str()},
      {0, 80, L, kTurn.c_str()},          {170, 80, K, kMouse.c_str()},
      {0, 100, L, kUp.c_str()},           {170, 100, K, "[Home]"},
      {0, 120, L, kDown.c_str()},         {170, 120, K, "[End]"},
      {0, 140, L, kQuit.c_str()},         {170, 140, K, "[Esc]"},
      {0, 160, L, kResolution.c_str()},   {170, 160, K, "[F1] - [F4], [F11], [F12]"},
      {350, 20, H, kSettings.c_str()},
      {350, 40, L, "MIP - Mapping"},      {570, 40, V, mip},       {610, 40, K, "[m]"},
      {350, 60, L, kSmooth.c_str()},      {570, 60, V, smooth},    {610, 60, K, "[f]"},
      {350, 80, L, kWalls.c_str()},       {570, 80, V, walls},     {610, 80, K, "[w]"},
      {350, 100, L, kCollision.c_str()},  {570, 100, V, collision}, {610, 100, K, "[v]"},
      {350, 120, L, kBuffering.c_str()},  {570, 120, V, buffering}, {610, 120, K, "[b]"},
      {350, 140, L, kBilinear.c_str()},   {570, 140, V, bilinear}, {610, 140, K, "[l]"},
      {350, 160, L, kVersion.c_str()},    {570, 160, V, "2.3c"},
  };
}

// Checks the panel by drawing the expected rows on a second surface with the same drawText, so a
// difference means a wrong text, place or colour, not a different font.
class HelpPanel : public RunningProgram {
 protected:
  // The 4:3 panel's texts are the Russian ones.
  void SetUp() override {
    RunningProgram::SetUp();
    game->language = 1;
  }

  // Draws the expected texts onto a cleared 640 x 200 surface and compares
  // it with the game's panel, pixel by pixel.
  void expectPanel(const std::vector<Text>& texts) {
    // A failed ASSERT here returns from this helper alone; the calling test goes on.
    ASSERT_NE(game->helpSurface, nullptr);
    KRVSurface expected;
    ASSERT_TRUE(expected.create(&screen, KRVST_SYSTEMMEMORY, 640, 200, 0, nullptr, false));
    ASSERT_TRUE(expected.clear(0));
    for (const Text& text : texts) {
      // A null text is skipped, so its place must stay blank in the panel too. The bytes go
      // through "%s" so that a percent sign in them is not read as a format.
      if (text.bytes != nullptr) expected.drawText(text.x, text.y, text.color, nullptr, "%s", text.bytes);
    }
    KRVSurface* panel = game->helpSurface;
    ASSERT_TRUE(expected.lock());
    ASSERT_TRUE(panel->lock());
    int differences = 0;
    int textPixels = 0;
    for (int y = 0; y < 200; ++y) {
      // Rows are found through each surface's own pitch, counted in bytes, because the two may pad
      // their rows differently. The panel is taller than 200 rows; what lies below is not
      // compared.
      const auto* want = reinterpret_cast<const uint32_t*>(expected.pixels + y * expected.pitch);
      const auto* got = reinterpret_cast<const uint32_t*>(panel->pixels + y * panel->pitch);
      for (int x = 0; x < 640; ++x) {
        differences += want[x] != got[x];
        textPixels += got[x] != 0;
      }
    }
    panel->unlock();
    expected.unlock();
    EXPECT_EQ(differences, 0);
    // Two blank surfaces would also agree, so the panel must hold a fair amount of text as well.
    EXPECT_GT(textPixels, 1000);
  }
};

}  // namespace

TEST(Cp1251, CyrillicBecomesSingleBytes) {
  constexpr auto hint = cp1251(u8"Справка: [h] Ёё");
  // The letters cross the point where the UTF-8 lead byte changes: п is D0 BF and becomes EF, р is
  // D1 80 and becomes F0. Ё and ё lie outside the run of the other letters, at A8 and B8. The last
  // 0 checks the terminator.
  const unsigned char expected[] = {0xD1, 0xEF, 0xF0, 0xE0, 0xE2, 0xEA, 0xE0, ':', ' ', '[', 'h', ']', ' ', 0xA8, 0xB8, 0};
  EXPECT_EQ(std::memcmp(hint.c_str(), expected, sizeof expected), 0);
}

TEST_F(HelpPanel, FirstKeyHBuildsThePanelWithTheStartSettings) {
  frameAfterMessages();
  EXPECT_EQ(game->helpSurface, nullptr);  // hidden at start, never built

  tap('H');
  frameAfterMessages();
  KRVSurface* panel = game->helpSurface;
  ASSERT_NE(panel, nullptr);
  // The 4:3 panel's 640 x 200, the other controls below it.
  EXPECT_EQ(panel->width, 640);
  EXPECT_GT(panel->height, 200);
  EXPECT_TRUE(panel->colorKeyInUse);
  // Black is the transparent colour, which is why expectPanel clears its own surface to 0 before
  // drawing.
  EXPECT_EQ(panel->colorKey, 0u);
  expectPanel(expectedPanel("2", "ON", "ON", "ON", "ON", "ON"));
}

TEST_F(HelpPanel, ShownPanelOnlyCoversThePictureWhereTextIs) {
  frameAfterMessages();
  const auto before = platform::headless::presentedFrame();
  std::vector<uint32_t> picture(640 * 480);
  // The picture is copied out before the next frame is drawn, row by row, to drop any padding the
  // pitch adds.
  for (int y = 0; y < 480; ++y) std::memcpy(&picture[y * 640], before.pixels + y * before.pitch, 640 * 4);

  tap('H');
  frameAfterMessages();
  int seen[4] = {};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t pixel = presentedPixel(x, y);
      // An unchanged pixel is either outside the text or already had the text's colour, so it
      // proves nothing and is not counted.
      if (pixel == picture[y * 640 + x]) continue;
      ASSERT_LT(y, game->helpSurface->height) << "the panel changed a pixel below itself at " << x << "," << y;
      const uint32_t colours[] = {kHeaderPixel, kLabelPixel, kKeyPixel, kValuePixel};
      bool panelColour = false;
      for (int i = 0; i < 4; ++i) {
        if (pixel == colours[i]) {
          ++seen[i];
          panelColour = true;
        }
      }
      ASSERT_TRUE(panelColour) << "pixel " << std::hex << pixel << " at " << std::dec << x << "," << y;
    }
  }
  for (int count : seen) EXPECT_GT(count, 20);

  tap('H');
  frameAfterMessages();
  // A sample of every 7th row and 5th column, 69 x 128 pixels, is compared with the first picture.
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(presentedPixel(x, y), picture[y * 640 + x]);
  }
  EXPECT_NE(game->helpSurface, nullptr);  // hiding keeps the panel
}

TEST_F(HelpPanel, CommandsWhileShownRebuildItInTheSameFrame) {
  tap('H');
  frameAfterMessages();
  // The start value is ON, so four presses go once round the cycle and end on ON again, which the
  // last check below relies on.
  const char* bilinear[] = {"MMX", "MMX-2", "OFF", "ON"};
  for (const char* value : bilinear) {
    tap('L');
    frameAfterMessages();
    expectPanel(expectedPanel("2", "ON", "ON", "ON", "ON", value));
  }
  // The five changes add up and are compared once, after the last frame.
  tap('M');
  frameAfterMessages();
  tap('F');
  frameAfterMessages();
  tap('W');
  frameAfterMessages();
  tap('V');
  frameAfterMessages();
  tap('B');
  frameAfterMessages();
  expectPanel(expectedPanel("OFF", "OFF", "OFF", "OFF", "OFF", "ON"));
}

TEST_F(HelpPanel, ValuesOutsideTheirTablesDrawNothing) {
  // The panel is built directly here, without a key or a frame. The null texts passed below make
  // expectPanel require blank places for these two values.
  game->mipMode = 7;
  game->bilinearMode = -1;
  game->buildHelpPanel(nullptr, 0, 0);
  expectPanel(expectedPanel(nullptr, "ON", "ON", "ON", "ON", nullptr));
}

TEST_F(HelpPanel, PanelThatCannotBeCreatedIsSkippedUntilTheNextCommand) {
  frameAfterMessages();
  // Armed after the first frame and just before H, so that the panel's surface is the one that
  // fails.
  platform::headless::failNext("createSurface");
  tap('H');
  frameAfterMessages();  // must not crash
  // The object is kept after the failure, without a surface behind it; a null ddSurface tells this
  // state from a panel never built.
  ASSERT_NE(game->helpSurface, nullptr);
  EXPECT_EQ(game->helpSurface->ddSurface, nullptr);
  // No panel colour reached the picture.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_NE(presentedPixel(x, y), kLabelPixel);
  }
  // Without a command the frame does not try again.
  KRVSurface* failed = game->helpSurface;
  frameAfterMessages();
  EXPECT_EQ(game->helpSurface, failed);
  // The next command rebuilds it.
  tap('L');
  // L both triggers the rebuild and moves the bilinear value from ON to MMX, hence the last text
  // expected below.
  frameAfterMessages();
  ASSERT_NE(game->helpSurface->ddSurface, nullptr);
  expectPanel(expectedPanel("2", "ON", "ON", "ON", "ON", "MMX"));
}

TEST_F(HelpPanel, CounterAndHintAreGreyOnEveryFrame) {
  frameAfterMessages();
  int grey = 0;
  for (int y = 0; y < 20; ++y) {
    // This grey has equal red, green and blue, so it reads the same in either colour order.
    for (int x = 0; x < 640; ++x) grey += presentedPixel(x, y) == 0x00808080u;
  }
  EXPECT_GT(grey, 60);
}
