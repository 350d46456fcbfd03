// The walk's table of settings: a file written from a running walk puts
// every setting back where it was, and each default is a value its entry
// accepts.
#include <gtest/gtest.h>

#include "app/settings_table.h"
#include "lib/settings/settings_text.h"
#include "tests/app/app_fixture.h"

namespace {

using SettingsTableTest = RunningProgram;

TEST_F(SettingsTableTest, EveryDefaultIsAValueOfItsEntryAndTheDefaultsAreTheFirstStart) {
  for (size_t i = 0; i < kWalkSettingCount; ++i) {
    const settings::SettingSpec& spec = kWalkSettings[i].spec;
    SCOPED_TRACE(spec.key);
    settings::SettingValue back;
    std::string fault;
    ASSERT_TRUE(settings::parseValue(spec, settings::formatValue(spec, spec.defaultValue), back, fault)) << fault;
    EXPECT_EQ(back, spec.defaultValue);
  }
  // A walk started without settings is at the table's defaults.
  EXPECT_EQ(readWalkValues(*loop), settings::defaultValues(walkSettingsTable()));
}

TEST_F(SettingsTableTest, AFileWrittenFromTheWalkPutsEverySettingBack) {
  game->mipMode = 0;
  game->bilinearMode = 3;
  game->smoothMotion = false;
  game->wallsEnabled = 0;
  game->collisionEnabled = 0;
  game->helpVisible = 1;
  game->extraBuffering = false;
  loop->flipMode = true;
  loop->fpsLimit = 75;
  const WalkValues changed = readWalkValues(*loop);
  const std::string text =
      settings::composeSettingsText(settings::ParsedSettings{}, walkSettingsTable(), changed, kSettingsFileHeading);

  MainLoop fresh(*game);
  Game& g = *game;
  g.mipMode = 2;
  g.bilinearMode = 1;
  g.smoothMotion = true;
  g.wallsEnabled = 1;
  g.collisionEnabled = 1;
  g.helpVisible = 0;
  g.extraBuffering = true;
  settings::ParsedSettings parsed;
  ASSERT_TRUE(settings::parseSettingsText(text, walkSettingsTable(), parsed));
  EXPECT_TRUE(parsed.faults.empty());
  putWalkValues(fresh, parsed.values);
  EXPECT_EQ(readWalkValues(fresh), changed);
}

}  // namespace
