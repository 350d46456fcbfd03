// The walk's table of settings: a file written from a running walk puts
// every setting back where it was, and each default is a value its entry
// accepts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run_settings.h"
#include "app/settings_table.h"
#include "lib/platform/keymap.h"
#include "render/frame_pool.h"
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

// The [keys] section of the file reaches the walk at start: a good binding
// moves its action, a key bound twice keeps the later action's default, and
// a walk that changed nothing leaves the file exactly as the user wrote it.
TEST_F(SettingsTableTest, TheKeysOfTheFileAreTheWalksKeysAndAFaultyLineKeepsItsDefault) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vantorel-keys-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "vantorel.conf").string();
  const std::string text = "[keys]\nwalls = K\nforward = K\nleave = Q\n";
  { std::ofstream(path) << text; }

  ProgramOptions options;
  options.configFile = path;
  RunSettings run;
  prepareRunSettings(options, true, run);
  MainLoop fresh(*game);
  putWalkValues(fresh, run.entry.start);
  EXPECT_EQ(fresh.bindings.key(Action::walls), static_cast<uint32_t>('K'));
  EXPECT_EQ(fresh.bindings.key(Action::forward), static_cast<uint32_t>(platform::VK_UP));  // K was taken on the line before
  EXPECT_EQ(fresh.bindings.key(Action::leave), static_cast<uint32_t>('Q'));

  run.entry.atEnd = readWalkValues(fresh);
  finishRunSettings(run);
  std::stringstream after;
  after << std::ifstream(path).rdbuf();
  EXPECT_EQ(after.str(), text);
  std::filesystem::remove_all(folder);
}

// The threads line reaches the renderer, and 0 gives back its default.
TEST_F(SettingsTableTest, TheThreadsSettingSetsTheRenderersThreads) {
  WalkValues values = settings::defaultValues(walkSettingsTable());
  setWalkValue(values, "threads", settings::SettingValue{3, 0});
  putWalkValues(*loop, values);
  EXPECT_EQ(render::drawingThreads(), 3);
  EXPECT_EQ(readWalkValues(*loop), values);
  setWalkValue(values, "threads", settings::SettingValue{0, 0});
  putWalkValues(*loop, values);
  EXPECT_EQ(render::drawingThreads(), render::defaultDrawingThreads());
  EXPECT_EQ(readWalkValues(*loop), values);
}

}  // namespace
