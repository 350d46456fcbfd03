// The table of the walk's settings and where each one lives.
#include "app/settings_table.h"

#include <array>

#include "app/display_modes.h"
#include "app/globals.h"
#include "app/main_loop.h"
#include "world/game.h"

namespace {

using settings::SettingKind;
using settings::SettingValue;

const char* const kMipNames[] = {"off", "1", "2"};
const char* const kBilinearNames[] = {"off", "on", "mmx", "mmx-2"};

SettingValue flag(bool on) { return SettingValue{on ? 1 : 0, 0}; }
SettingValue number(int32_t value) { return SettingValue{value, 0}; }

}  // namespace

const WalkSetting kWalkSettings[] = {
    {{"", "display_mode", SettingKind::kChoice, 0, 0, kDisplayModeNames, kDisplayModeCount, {kStartDisplayMode, 0},
      "display mode: a 4:3 mode (F1 to F4, F11, F12) or the size of the window or screen (F5)"},
     [](const MainLoop& loop) { return number(loop.displayMode); }, nullptr},
    {{"", "fullscreen", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "the whole screen, or a window (Alt+Enter)"},
     [](const MainLoop&) { return flag(window.fullscreen); }, nullptr},
    {{"", "window_size", SettingKind::kSize, 320, 16384, nullptr, 0, {1280, 960}, "the window's inner size"},
     [](const MainLoop&) { return SettingValue{window.windowedWidth, window.windowedHeight}; }, nullptr},
    {{"", "mip_mode", SettingKind::kChoice, 0, 0, kMipNames, 3, {2, 0}, "MIP-mapping (key M)"},
     [](const MainLoop& loop) { return number(loop.game.mipMode); },
     [](MainLoop& loop, SettingValue v) { loop.game.mipMode = v.number; }},
    {{"", "bilinear", SettingKind::kChoice, 0, 0, kBilinearNames, 4, {1, 0}, "bilinear filtering (key L)"},
     [](const MainLoop& loop) { return number(loop.game.bilinearMode); },
     [](MainLoop& loop, SettingValue v) { loop.game.bilinearMode = v.number; }},
    {{"", "smooth_motion", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "smooth motion (key F)"},
     [](const MainLoop& loop) { return flag(loop.game.smoothMotion); },
     [](MainLoop& loop, SettingValue v) { loop.game.smoothMotion = v.number != 0; }},
    {{"", "walls", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "walls drawn, or the floor alone (key W)"},
     [](const MainLoop& loop) { return flag(loop.game.wallsEnabled != 0); },
     [](MainLoop& loop, SettingValue v) { loop.game.wallsEnabled = v.number != 0 ? 1 : 0; }},
    {{"", "collision", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "collision with the walls (key V)"},
     [](const MainLoop& loop) { return flag(loop.game.collisionEnabled != 0); },
     [](MainLoop& loop, SettingValue v) { loop.game.collisionEnabled = v.number != 0 ? 1 : 0; }},
    {{"", "help_panel", SettingKind::kBool, 0, 1, nullptr, 0, {0, 0}, "the help and settings panel shown (key H)"},
     [](const MainLoop& loop) { return flag(loop.game.helpVisible != 0); },
     [](MainLoop& loop, SettingValue v) { loop.game.helpVisible = v.number != 0 ? 1 : 0; }},
    {{"", "extra_buffering", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "banded drawing (key B)"},
     [](const MainLoop& loop) { return flag(loop.game.extraBuffering); },
     [](MainLoop& loop, SettingValue v) { loop.game.extraBuffering = v.number != 0; }},
    {{"", "flip", SettingKind::kBool, 0, 1, nullptr, 0, {0, 0}, "present by flip, in step with the display (key S)"},
     [](const MainLoop& loop) { return flag(loop.flipMode); },
     [](MainLoop& loop, SettingValue v) { loop.flipMode = v.number != 0; }},
    {{"", "fps_limit", SettingKind::kInteger, 0, 1000, nullptr, 0, {0, 0},
      "the most frames per second when presenting by copy, 0 for no limit"},
     [](const MainLoop& loop) { return number(loop.fpsLimit); },
     [](MainLoop& loop, SettingValue v) { loop.fpsLimit = v.number; }},
};
const size_t kWalkSettingCount = sizeof kWalkSettings / sizeof kWalkSettings[0];

const char* const kSettingsFileHeading =
    "# Settings of vantorel, written when it ends; lines of your own are kept.\n"
    "# One 'key = value' per line; a line starting with '#' or ';' is a comment.\n";

const settings::SettingsTable& walkSettingsTable() {
  static const std::array<settings::SettingSpec, sizeof kWalkSettings / sizeof kWalkSettings[0]> specs = [] {
    std::array<settings::SettingSpec, sizeof kWalkSettings / sizeof kWalkSettings[0]> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = kWalkSettings[i].spec;
    return out;
  }();
  static const settings::SettingsTable table{specs.data(), specs.size()};
  return table;
}

int walkSettingIndex(std::string_view key) { return walkSettingsTable().find("", key); }

settings::SettingValue walkValue(const WalkValues& values, std::string_view key) {
  return values[static_cast<size_t>(walkSettingIndex(key))];
}

void setWalkValue(WalkValues& values, std::string_view key, settings::SettingValue value) {
  values[static_cast<size_t>(walkSettingIndex(key))] = value;
}

WalkValues readWalkValues(const MainLoop& loop) {
  WalkValues values;
  values.reserve(kWalkSettingCount);
  for (size_t i = 0; i < kWalkSettingCount; ++i) values.push_back(kWalkSettings[i].read(loop));
  return values;
}

void putWalkValues(MainLoop& loop, const WalkValues& values) {
  for (size_t i = 0; i < kWalkSettingCount; ++i) {
    if (kWalkSettings[i].put != nullptr) kWalkSettings[i].put(loop, values[i]);
  }
}
