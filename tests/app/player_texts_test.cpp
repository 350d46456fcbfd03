// The texts the player reads: the language from the locale and the setting,
// the catalogue compiled from po/, the panel's keys as bound, and a panel
// and hint that fit every screen from 320 x 240 to 7680 x 4320.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/cp1251.h"
#include "app/help_panel.h"
#include "app/language.h"
#include "app/message_catalogue.h"
#include "app/panel_texts.h"
#include "app/settings_table.h"
#include "lib/platform/keymap.h"
#include "tests/app/app_fixture.h"

namespace {

// The three values are passed in as arguments, so the result doesn't depend on the environment the
// test runs in. They are tried in the order LC_ALL, LC_MESSAGES, LANG, and the first one that is
// neither null nor empty settles it, Russian or not: "C.UTF-8" before two "ru_RU" still gives
// English.
TEST(PlayerLanguage, TheFirstLocaleVariableSetDecides) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language language;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::en},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::ru},
      {nullptr, nullptr, "ru", Language::ru},
      {nullptr, nullptr, "en_GB.UTF-8", Language::en},
      {nullptr, nullptr, "C", Language::en},
      {"", "", "ru_UA.UTF-8", Language::ru},        // empty counts as unset
      {nullptr, "de_DE.UTF-8", "ru_RU", Language::en},
      {"ru_RU.KOI8-R", "en_US", "en_US", Language::ru},
      {"C.UTF-8", "ru_RU", "ru_RU", Language::en},
      {nullptr, nullptr, "rus", Language::ru},
      {nullptr, nullptr, "Ru_RU", Language::en},     // locale names are case-sensitive
  };
  for (const auto& c : cases) {
    // A std::string can't be built from a null pointer, so an unset variable is traced as "-",
    // which also tells it apart from an empty one.
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(localeLanguage(c.lcAll, c.lcMessages, c.lang), c.language);
  }
  EXPECT_EQ(languageOf(LanguageChoice::en), Language::en);
  EXPECT_EQ(languageOf(LanguageChoice::ru), Language::ru);
}

TEST(PlayerLanguage, EveryTextOfTheTemplateHasItsRussianAndTheFourThirdsPanelsWordsAreKept) {
  // Guards the loop below, which would pass without checking anything if the table of texts were
  // empty.
  ASSERT_GT(kTemplateTextCount, 30u);
  for (size_t i = 0; i < kTemplateTextCount; ++i) {
    SCOPED_TRACE(kTemplateTexts[i]);
    EXPECT_NE(std::strcmp(translated(Language::ru, kTemplateTexts[i]), ""), 0);
    // In English the text is its own key and comes back unchanged.
    EXPECT_STREQ(translated(Language::en, kTemplateTexts[i]), kTemplateTexts[i]);
  }
  // Static, because the table below keeps only the c_str() pointers and the converted bytes must
  // outlive it. The comparison is byte by byte, so the expected words have to be in the same
  // one-byte encoding as the catalogue's.
  static constexpr auto kControls = cp1251(u8"Управление:");
  static constexpr auto kForward = cp1251(u8"Двигаться вперед/назад");
  static constexpr auto kArrows = cp1251(u8"Стрелка вверх/вниз");
  static constexpr auto kSettings = cp1251(u8"Настройки:");
  static constexpr auto kBuffering = cp1251(u8"Дополнительная буферизация");
  // The %s must survive translation: the hint puts the bound key there, as in "Help: [h]".
  static constexpr auto kHint = cp1251(u8"Справка: %s");
  const struct {
    const char* english;
    const char* russian;
  } kept[] = {
      {"Controls:", kControls.c_str()},       {"Walk forward/back", kForward.c_str()},
      {"Up/Down arrow", kArrows.c_str()},     {"Settings:", kSettings.c_str()},
      {"Extra buffering", kBuffering.c_str()}, {"Help: %s", kHint.c_str()},
  };
  for (const auto& k : kept) EXPECT_STREQ(translated(Language::ru, k.english), k.russian) << k.english;
  // A text without a translation is shown in English.
  EXPECT_STREQ(translated(Language::ru, "no such text"), "no such text");
}

// Checks the rows by index, first with the default bindings and then with a changed set, so
// inserting or reordering a panel row means renumbering the expectations here.
TEST(PanelTexts, TheKeysAreTheBoundOnes) {
  KeyBindings keys;
  const PanelValues values{2, true, true, true, true, 1};
  PanelTexts texts = panelTexts(Language::en, keys, false, values);
  // An ASSERT, since the lines below index up to row 13 and would read past the end of a shorter
  // list.
  ASSERT_EQ(texts.controls.size(), 14u);
  EXPECT_EQ(texts.controls[0].key, "Up/Down arrow");
  EXPECT_EQ(texts.controls[3].key, "[Home]");
  EXPECT_EQ(texts.controls[5].key, "[Esc]");
  // Neighbouring function keys fold into a range. Once the first mode moves to '1' further down,
  // the same row lists each key by itself.
  EXPECT_EQ(texts.controls[6].key, "[F1] - [F4], [F11], [F12]");
  EXPECT_EQ(texts.controls[7].key, "[F5]");
  EXPECT_EQ(texts.controls[9].key, "[s]");
  EXPECT_EQ(texts.controls[10].key, "[Print Screen]");
  EXPECT_EQ(texts.controls[11].key, "[Tab]");
  EXPECT_EQ(texts.controls[12].key, "[F10]");
  EXPECT_EQ(texts.controls[13].key, "[h]");
  EXPECT_EQ(texts.settings[0].key, "[m]");
  EXPECT_EQ(hintText(Language::en, keys), "Help: [h]");
  EXPECT_EQ(hintText(Language::ru, keys), cp1251(u8"Справка: [h]").c_str());
  for (const PanelRow& row : texts.controls) EXPECT_TRUE(row.pad.empty());

  // The block of the manual page: WASD to walk, Q and E for the eye, the
  // toggles moved.
  keys.keys[static_cast<int>(Action::forward)] = 'W';
  // S is the default key of the present action, which is why that one moves to P below.
  keys.keys[static_cast<int>(Action::back)] = 'S';
  keys.keys[static_cast<int>(Action::left)] = 'A';
  keys.keys[static_cast<int>(Action::right)] = 'D';
  keys.keys[static_cast<int>(Action::eyeUp)] = 'Q';
  keys.keys[static_cast<int>(Action::eyeDown)] = 'E';
  keys.keys[static_cast<int>(Action::walls)] = 'O';
  keys.keys[static_cast<int>(Action::present)] = 'P';
  // F1 is the default key of the 320 mode, so that mode is moved to '1' in the next line and the
  // two don't share a key. Letters and digits are bound by their upper-case character code but
  // shown in lower case.
  keys.keys[static_cast<int>(Action::help)] = platform::VK_F1;
  keys.keys[static_cast<int>(Action::mode320)] = '1';
  keys.keys[static_cast<int>(Action::leave)] = 'X';
  texts = panelTexts(Language::ru, keys, true, values);
  EXPECT_EQ(texts.controls[0].key, "[w]/[s]");
  EXPECT_EQ(texts.controls[1].key, "[a]/[d]");
  EXPECT_EQ(texts.controls[3].key, "[q]");
  EXPECT_EQ(texts.controls[4].key, "[e]");
  EXPECT_EQ(texts.controls[5].key, "[x], [Esc]");  // Escape leaves whatever the bindings say
  EXPECT_EQ(texts.controls[6].key, "[1], [F2], [F3], [F4], [F11], [F12]");
  EXPECT_EQ(texts.controls[9].key, "[p]");
  EXPECT_EQ(texts.controls[13].key, "[F1]");
  EXPECT_EQ(texts.settings[2].key, "[o]");
  EXPECT_EQ(hintText(Language::ru, keys), cp1251(u8"Справка: [F1]").c_str());
  // With a pad the pad's controls stand beside the keys.
  EXPECT_FALSE(texts.controls[0].pad.empty());
  EXPECT_FALSE(texts.controls[13].pad.empty());
  // Row 9, the present key's, has no counterpart on the pad, so its pad text stays empty even with
  // a pad connected.
  EXPECT_TRUE(texts.controls[9].pad.empty());
}

// The panel on a desktop-mode screen of every shape.
class PanelFit : public RunningProgram {
 protected:
  // The screen at this size in the desktop mode, the panel shown.
  void showAt(int width, int height) {
    // 32 bits a pixel, which the scan of the back buffer relies on when it reads each row as
    // uint32_t.
    ASSERT_TRUE(screen.setMode(window.handle, 0, width, height, 32));
    game->displayMode = walk::kDesktopDisplayMode;
    game->helpVisible = 1;
    // The panel's picture has to be made anew, as the size, language or pad may differ from the
    // last call. Callers set the language and the pad before calling.
    game->helpDirty = true;
    // Drawn but not presented, so the caller finds this frame in screen.back.
    game->renderFrame();
  }
};

// Runs 14 sizes in two languages, with and without a pad: 56 frames in one program, each changing
// the mode again.
TEST_F(PanelFit, ThePanelAndTheHintFitEveryScreenOrOneLineSaysSo) {
  const struct {
    int width;
    int height;
  } sizes[] = {{320, 240}, {400, 300}, {640, 480}, {800, 600}, {1000, 1000}, {1080, 1920}, {1280, 720},
               {1366, 768}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {7680, 4320}, {480, 640}, {640, 360}};
  for (const int language : {0, 1}) {
    for (const bool pad : {false, true}) {
      for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + (language ? " ru" : " en") +
                     (pad ? " pad" : ""));
        game->language = language;
        game->padConnected = pad;
        showAt(size.width, size.height);
        ASSERT_NE(game->helpSurface, nullptr);
        ASSERT_NE(game->helpSurface->ddSurface, nullptr);
        EXPECT_LE(game->helpSurface->width, size.width);
        EXPECT_LE(game->helpSurface->height, size.height);
        // The whole panel where it fits at 640 x 480 and above.
        if (size.width >= 640 && size.height >= 480 && !pad) {
          // A height above 200 tells the whole panel from the single line that stands in for it on
          // small screens.
          EXPECT_GT(game->helpSurface->height, 200);
        }
        // The hint's last grey pixel lies inside the screen, left of its edge.
        ASSERT_TRUE(screen.back->lock());
        // Stays -1 if no grey is found, which then fails the lower bound below.
        int rightmostGrey = -1;
        // Searches only the top strip, which grows with the screen: 40 rows at 480 high, 360 at
        // 4320. The max keeps it at 40 where the height divides to 0, as at 240.
        const int rows = std::min(screen.back->height, 40 * std::max(1, size.height / 480));
        for (int y = 0; y < rows; ++y) {
          const auto* row = reinterpret_cast<const uint32_t*>(screen.back->pixels + static_cast<size_t>(y) * screen.back->pitch);
          for (int x = 0; x < screen.back->width; ++x) {
            if (row[x] == 0x00808080u) rightmostGrey = std::max(rightmostGrey, x);
          }
        }
        // Unlocked before the checks, and nothing between lock and unlock can leave the test
        // early.
        screen.back->unlock();
        // The lower bound shows that a text of some length was drawn (past column 213 at 640
        // wide). The upper one keeps the last column free of grey, which a text cut off at the
        // edge could reach.
        EXPECT_GT(rightmostGrey, size.width / 3);
        EXPECT_LT(rightmostGrey, size.width - 1);
      }
    }
  }
}

// The expected scales equal the smaller of width / 640 and height / 480 in whole numbers: 1920 x
// 1080 gives min(3, 2) = 2, and the tall 1080 x 1920 gives min(1, 4) = 1.
TEST_F(PanelFit, TheTextScaleFollowsBothSides) {
  const struct {
    int width;
    int height;
    int scale;
  } cases[] = {{640, 480, 1}, {1000, 1000, 1}, {1080, 1920, 1}, {1920, 1080, 2}, {2560, 1440, 3},
               {3840, 2160, 4}, {7680, 4320, 9}, {1280, 960, 2}};
  for (const auto& c : cases) {
    showAt(c.width, c.height);
    EXPECT_EQ(game->textScale(), c.scale) << c.width << "x" << c.height;
  }
}

}  // namespace
