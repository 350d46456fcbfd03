// A small settings table of every kind, for the tests of the settings file.
#pragma once

#include "lib/settings/setting.h"

namespace fixture {

inline const char* const kMipNames[] = {"off", "1", "2"};

inline const settings::SettingSpec kSpecs[] = {
    {"", "mip_mode", settings::SettingKind::kChoice, 0, 0, kMipNames, 3, {2, 0}, "MIP-mapping"},
    {"", "walls", settings::SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "walls drawn"},
    {"", "fps_limit", settings::SettingKind::kInteger, 0, 1000, nullptr, 0, {0, 0}, "frames per second, 0 = no limit"},
    {"", "window_size", settings::SettingKind::kSize, 320, 16384, nullptr, 0, {1280, 960}, "window size"},
    {"keys", "forward", settings::SettingKind::kInteger, 0, 255, nullptr, 0, {38, 0}, "key code of forward"},
};
inline const settings::SettingsTable kTable{kSpecs, sizeof kSpecs / sizeof kSpecs[0]};

}  // namespace fixture
