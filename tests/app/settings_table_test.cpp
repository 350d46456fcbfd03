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
#include "lib/walk/ranges.h"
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

// The file a first start writes, as the walk has always written it (the
// file beside this test): the table composes it byte for byte and reads it
// back to its defaults.
TEST_F(SettingsTableTest, TheFirstStartsFileIsWrittenAsBefore) {
  std::stringstream before;
  before << std::ifstream(VANTOREL_FIRST_START_SETTINGS, std::ios::binary).rdbuf();
  ASSERT_FALSE(before.str().empty());
  const WalkValues defaults = settings::defaultValues(walkSettingsTable());
  EXPECT_EQ(settings::composeSettingsText(settings::ParsedSettings{}, walkSettingsTable(), defaults, kSettingsFileHeading),
            before.str());
  settings::ParsedSettings parsed;
  ASSERT_TRUE(settings::parseSettingsText(before.str(), walkSettingsTable(), parsed));
  EXPECT_TRUE(parsed.faults.empty());
  EXPECT_EQ(parsed.values, defaults);
}

// A file a user wrote with every setting away from its default reads as it
// always did: each key, each name and each range as the file has them.
TEST_F(SettingsTableTest, AFileOfEverySettingReadsAsBefore) {
  const std::string text =
      "display_mode = desktop\nfullscreen = off\nwindow_size = 800x600\nmip_mode = off\nbilinear = mmx-2\n"
      "smooth_motion = off\nwalls = off\ncollision = off\nhelp_panel = on\nextra_buffering = off\nflip = on\n"
      "fps_limit = 1000\nthreads = 64\nmouse_sensitivity = 0.01\npad_dead_zone = 0.9\n"
      "[keys]\nforward = W\nscreenshot = F9\nmode_desktop = Keypad 5\n";
  settings::ParsedSettings parsed;
  ASSERT_TRUE(settings::parseSettingsText(text, walkSettingsTable(), parsed));
  EXPECT_TRUE(parsed.faults.empty());
  using settings::SettingValue;
  const std::pair<std::pair<const char*, const char*>, SettingValue> expected[] = {
      {{"", "display_mode"}, {6, 0}},      {{"", "fullscreen"}, {0, 0}},      {{"", "window_size"}, {800, 600}},
      {{"", "mip_mode"}, {0, 0}},          {{"", "bilinear"}, {3, 0}},        {{"", "smooth_motion"}, {0, 0}},
      {{"", "walls"}, {0, 0}},             {{"", "collision"}, {0, 0}},       {{"", "help_panel"}, {1, 0}},
      {{"", "extra_buffering"}, {0, 0}},   {{"", "flip"}, {1, 0}},            {{"", "fps_limit"}, {1000, 0}},
      {{"", "threads"}, {64, 0}},          {{"", "mouse_sensitivity"}, {10, 0}}, {{"", "pad_dead_zone"}, {900, 0}},
      {{"keys", "forward"}, {'W', 0}},     {{"keys", "screenshot"}, {platform::VK_F1 + 8, 0}},
      {{"keys", "mode_desktop"}, {static_cast<int32_t>(platform::virtualKeyForName("Keypad 5")), 0}},
      {{"keys", "back"}, {platform::VK_DOWN, 0}},
  };
  for (const auto& [key, value] : expected) {
    const int index = walkSettingsTable().find(key.first, key.second);
    ASSERT_GE(index, 0) << key.second;
    EXPECT_EQ(parsed.values[static_cast<size_t>(index)], value) << key.second;
  }
  // One past each end is refused.
  for (const char* line : {"fps_limit = 1001", "threads = 65", "threads = -1", "mouse_sensitivity = 0.009",
                           "pad_dead_zone = 0.901", "window_size = 319x240", "mip_mode = 3", "bilinear = 4"}) {
    settings::ParsedSettings refused;
    settings::parseSettingsText(std::string(line) + "\n", walkSettingsTable(), refused);
    EXPECT_EQ(refused.faults.size(), 1u) << line;
  }
}

// Each setting the loop holds goes in and comes out through its own entry
// alone: an entry that reads or writes another's place shows here.
TEST_F(SettingsTableTest, EachEntryReadsAndPutsItsOwnPlace) {
  const WalkValues defaults = settings::defaultValues(walkSettingsTable());
  putWalkValues(*loop, defaults);
  for (size_t i = 0; i < kWalkSettingCount; ++i) {
    const WalkSetting& setting = kWalkSettings[i];
    if (setting.put == nullptr) continue;
    SCOPED_TRACE(setting.spec.key);
    // A value of the entry other than its default.
    settings::SettingValue other = setting.spec.defaultValue;
    switch (setting.spec.kind) {
      case settings::SettingKind::kBool: other.number = 1 - other.number; break;
      case settings::SettingKind::kChoice: other.number = (other.number + 1) % setting.spec.nameCount; break;
      case settings::SettingKind::kNamed: other.number = 'Z'; break;
      default: other.number = other.number == setting.spec.maximum ? setting.spec.minimum : setting.spec.maximum; break;
    }
    setting.put(*loop, other);
    WalkValues now = readWalkValues(*loop);
    WalkValues wanted = defaults;
    wanted[i] = other;
    EXPECT_EQ(now, wanted);
    setting.put(*loop, setting.spec.defaultValue);
  }
  EXPECT_EQ(readWalkValues(*loop), defaults);
}

// The controls start where the table's defaults say, before any setting is
// put: the mouse at 1, the pad's dead zone at 0.2.
TEST_F(SettingsTableTest, TheControlsDefaultsAreTheTables) {
  EXPECT_EQ(walkValue(readWalkValues(MainLoop(*game)), "mouse_sensitivity").number, walk::kMouseSensitivity.byDefault);
  EXPECT_EQ(walkValue(readWalkValues(MainLoop(*game)), "pad_dead_zone").number, walk::kPadDeadZone.byDefault);
}

}  // namespace
