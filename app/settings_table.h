// The walk's settings: one table that names each setting, its kind, range,
// default and comment, and where it lives while the walk runs. The settings
// file, the command line and the demo header read and write through it, so
// that none of them can drift from the others; adding a setting is adding
// one entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/key_bindings.h"
#include "lib/settings/setting.h"

class MainLoop;
struct KeyBindings;
namespace settings {
struct SettingsFile;
}

struct WalkSetting {
  settings::SettingSpec spec;
  // The value now. Every setting can be read from the running loop.
  settings::SettingValue (*read)(const MainLoop& loop);
  // Puts a value into the running loop; none for the settings of the window
  // and the display mode, which the start-up uses to open them.
  void (*put)(MainLoop& loop, settings::SettingValue value);
};

extern const WalkSetting* const kWalkSettings;
extern const size_t kWalkSettingCount;

// The table as the settings file sees it.
const settings::SettingsTable& walkSettingsTable();

// One value per entry of the table, in its order.
using WalkValues = std::vector<settings::SettingValue>;

// The entry of a key ("display_mode"), or -1.
int walkSettingIndex(std::string_view key);
// The value of the entry with this key in values (the key must exist).
settings::SettingValue walkValue(const WalkValues& values, std::string_view key);
void setWalkValue(WalkValues& values, std::string_view key, settings::SettingValue value);

// Every value now.
WalkValues readWalkValues(const MainLoop& loop);
// Puts every value that has a place in the loop.
void putWalkValues(MainLoop& loop, const WalkValues& values);

// The comment a new settings file starts with.
extern const char* const kSettingsFileHeading;

// The bindings of the [keys] section of a file read against the table: each
// key the file names that SDL knows (the reader reported the others), then
// the checks across lines (a key bound twice, Escape bound to another
// action), each fault one line "PATH:LINE: fault" in problems, the default
// kept for the action at fault.
KeyBindings keyBindingsOfFile(const settings::SettingsFile& file, std::vector<std::string>& problems);
