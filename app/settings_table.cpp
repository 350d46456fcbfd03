// The table of the walk's settings and where each one lives.
#include "app/settings_table.h"

#include <array>
#include <cmath>
#include <string>

#include "app/display_modes.h"
#include "app/globals.h"
#include "app/key_bindings.h"
#include "app/language.h"
#include "app/main_loop.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/settings/settings_file.h"
#include "render/frame_pool.h"
#include "world/game.h"

namespace {

using settings::SettingKind;
using settings::SettingValue;

const char* const kMipNames[] = {"off", "1", "2"};
const char* const kBilinearNames[] = {"off", "on", "mmx", "mmx-2"};
const char* const kLanguageNames[] = {"auto", "en", "ru"};
const char* const kMapOrientationNames[] = {"north", "heading"};

SettingValue flag(bool on) { return SettingValue{on ? 1 : 0, 0}; }
SettingValue number(int32_t value) { return SettingValue{value, 0}; }
SettingValue thousandths(double value) { return SettingValue{static_cast<int32_t>(std::lround(value * 1000.0)), 0}; }

// [keys]: one entry per action, its value the key's code, written as SDL's
// name of the key. The checks across entries (a key bound twice, Escape)
// are keyBindingsOfFile's: the values put into the loop are the checked ones.
constexpr const char* kKeyNames = "a key name as SDL names keys (W, Up, PrintScreen, F5, Keypad 8)";

bool keyOfName(std::string_view text, int32_t& number) {
  const uint32_t key = platform::virtualKeyForName(std::string(text).c_str());
  if (key == platform::VK_NONE || key > 255) return false;
  number = static_cast<int32_t>(key);
  return true;
}

std::string nameOfKey(int32_t number) { return platform::keyNameOf(static_cast<uint32_t>(number)); }

template <int A>
SettingValue boundKey(const MainLoop& loop) {
  return number(static_cast<int32_t>(loop.bindings.keys[A]));
}

template <int A>
void bindKey(MainLoop& loop, SettingValue value) {
  loop.bindings.keys[A] = static_cast<uint32_t>(value.number);
}

template <int A>
WalkSetting keySetting() {
  const KeyBindings defaults;
  return {{"keys", actionName(static_cast<Action>(A)), SettingKind::kNamed, 0, 255, nullptr, 0,
           {static_cast<int32_t>(defaults.keys[A]), 0}, "", &keyOfName, &nameOfKey, kKeyNames},
          &boundKey<A>, &bindKey<A>};
}

}  // namespace

const WalkSetting kWalkSettings[] = {
    {{"", "display_mode", SettingKind::kChoice, 0, 0, kDisplayModeNames, kDisplayModeCount, {kStartDisplayMode, 0},
      "display mode: a 4:3 mode (F1 to F4, F11, F12) or the size of the window or screen (F5)"},
     [](const MainLoop& loop) { return number(loop.displayMode); }, nullptr},
    {{"", "fullscreen", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "the whole screen, or a window (Alt+Enter)"},
     [](const MainLoop&) { return flag(window.fullscreen); }, nullptr},
    {{"", "window_size", SettingKind::kSize, platform::kMinimumWindowWidth, 16384, nullptr, 0, {1280, 960},
      "the window's inner size", nullptr, nullptr, nullptr, platform::kMinimumWindowHeight},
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
    {{"", "threads", SettingKind::kInteger, 0, render::FramePool::kMaxThreads, nullptr, 0, {0, 0},
      "the threads that draw each frame, 0 for the processors this program may use, at most 8"},
     [](const MainLoop& loop) { return number(loop.drawingThreads); },
     [](MainLoop& loop, SettingValue v) {
       loop.drawingThreads = v.number;
       render::setDrawingThreads(v.number > 0 ? v.number : render::defaultDrawingThreads());
     }},
    {{"", "mouse_sensitivity", SettingKind::kDecimal, 10, 100000, nullptr, 0, {1000, 0},
      "mouse counts are multiplied by this before they turn the view (1: as the counts come)"},
     [](const MainLoop& loop) { return thousandths(loop.mouse.sensitivity); },
     [](MainLoop& loop, SettingValue v) { loop.mouse.sensitivity = v.number / 1000.0; }},
    {{"", "pad_dead_zone", SettingKind::kDecimal, 0, 900, nullptr, 0, {200, 0},
      "how far a gamepad's stick may rest off its centre, as a part of its reach, and still count as at rest"},
     [](const MainLoop& loop) { return thousandths(loop.pad.deadZone); },
     [](MainLoop& loop, SettingValue v) { loop.pad.deadZone = v.number / 1000.0; }},
    {{"", "language", SettingKind::kChoice, 0, 0, kLanguageNames, 3, {0, 0},
      "the language of the help panel and the hint: auto (from LC_ALL, LC_MESSAGES or LANG), en or ru"},
     [](const MainLoop& loop) { return number(loop.languageChoice); },
     [](MainLoop& loop, SettingValue v) {
       loop.languageChoice = v.number;
       loop.game.language = languageOf(static_cast<LanguageChoice>(v.number)) == Language::ru ? 1 : 0;
     }},
    {{"", "fov", SettingKind::kDecimal, 40000, 120000, nullptr, 0, {Game::kDefaultFieldOfView, 0},
      "the field of view across a 4:3 screen in degrees, in the desktop mode (F5) only"},
     [](const MainLoop& loop) { return number(loop.game.fieldOfView); },
     [](MainLoop& loop, SettingValue v) { loop.game.fieldOfView = v.number; }},
    {{"", "show_fps", SettingKind::kBool, 0, 1, nullptr, 0, {1, 0}, "the frame counter and the hint shown (key F10)"},
     [](const MainLoop& loop) { return flag(!loop.game.hudHidden); },
     [](MainLoop& loop, SettingValue v) { loop.game.hudHidden = v.number == 0; }},
    {{"", "map_orientation", SettingKind::kChoice, 0, 0, kMapOrientationNames, 2, {0, 0},
      "the overhead map (key Tab) with north up, or turned with the walker's heading up"},
     [](const MainLoop& loop) { return number(loop.game.mapHeadingUp ? 1 : 0); },
     [](MainLoop& loop, SettingValue v) { loop.game.mapHeadingUp = v.number == 1; }},
    keySetting<0>(),  keySetting<1>(),  keySetting<2>(),  keySetting<3>(),  keySetting<4>(),  keySetting<5>(),
    keySetting<6>(),  keySetting<7>(),  keySetting<8>(),  keySetting<9>(),  keySetting<10>(), keySetting<11>(),
    keySetting<12>(), keySetting<13>(), keySetting<14>(), keySetting<15>(), keySetting<16>(), keySetting<17>(),
    keySetting<18>(), keySetting<19>(), keySetting<20>(), keySetting<21>(), keySetting<22>(), keySetting<23>(), keySetting<24>(),
};
static_assert(kActionCount == 25, "one [keys] entry per action");
const size_t kWalkSettingCount = sizeof kWalkSettings / sizeof kWalkSettings[0];

const char* const kSettingsFileHeading =
    "# Settings of vantorel, written when it ends; lines of your own are kept.\n"
    "# One 'key = value' per line; a line starting with '#' or ';' is a comment.\n"
    "# [keys]: one 'action = key' per line, the key as SDL names keys (W, Up, PrintScreen, F5, Keypad 8).\n";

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

KeyBindings keyBindingsOfFile(const settings::SettingsFile& file, std::vector<std::string>& problems) {
  std::vector<KeyLine> lines;
  for (size_t i = 0; i < file.parsed.lines.size(); ++i) {
    const settings::TextLine& line = file.parsed.lines[i];
    if (line.setting < 0 || std::string_view(kWalkSettings[line.setting].spec.section) != "keys") continue;
    const settings::SettingValue value = file.parsed.values[static_cast<size_t>(line.setting)];
    lines.push_back(KeyLine{static_cast<int>(i) + 1, kWalkSettings[line.setting].spec.key,
                            platform::keyNameOf(static_cast<uint32_t>(value.number))});
  }
  return bindingsOf(lines, file.path, problems);
}
