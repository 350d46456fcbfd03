// The table of the walk's settings and where each one lives.
#include "app/settings_table.h"

#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "app/globals.h"
#include "app/key_bindings.h"
#include "app/language.h"
#include "app/main_loop.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/settings/settings_file.h"
#include "lib/walk/display_modes.h"
#include "lib/walk/ranges.h"
#include "render/frame_pool.h"
#include "world/game.h"

namespace {

using settings::SettingKind;
using settings::SettingSpec;
using settings::SettingValue;

// Builds the one table that ties each setting's description to the functions that read and put its
// value in a running MainLoop. Small builders fill the descriptions, templates make the function
// pairs from member pointers, and the [keys] entries are generated from walk::kActions.
// readWalkValues and putWalkValues then go through the table by index, so a WalkValues only makes
// sense in the table's order. Within this file the threads comment, the top settings and the whole
// table are initialized in that order, and each needs the one before it.
const char* const kMipNames[] = {"off", "1", "2"};
const char* const kBilinearNames[] = {"off", "on", "mmx", "mmx-2"};
const char* const kLanguageNames[] = {"auto", "en", "ru"};
const char* const kMapOrientationNames[] = {"north", "heading"};
// A choice is stored as its position in these lists, so "mmx" is 2. A mode added to the walk
// without a name here stops the build.
static_assert(std::size(kMipNames) == walk::kMipModeCount && std::size(kBilinearNames) == walk::kBilinearModeCount);

// The kinds of setting, each with what it needs and nothing else.

constexpr SettingSpec onOff(const char* key, bool byDefault, const char* comment) {
  // The value is held as 0 or 1 in the first number; the second number serves only sizes.
  return {.section = "", .key = key, .kind = SettingKind::kBool, .minimum = 0, .maximum = 1, .names = nullptr,
          .nameCount = 0, .defaultValue = {byDefault ? 1 : 0, 0}, .comment = comment};
}

// byDefault is an index into names, not a value of its own: 1 for bilinear means "on". The names
// are kept by pointer, so the array must live as long as the table.
constexpr SettingSpec oneOf(const char* key, const char* const* names, size_t count, int32_t byDefault,
                            const char* comment) {
  return {.section = "", .key = key, .kind = SettingKind::kChoice, .minimum = 0, .maximum = 0, .names = names,
          .nameCount = static_cast<int32_t>(count), .defaultValue = {byDefault, 0}, .comment = comment};
}

constexpr SettingSpec wholeNumber(const char* key, int32_t minimum, int32_t maximum, int32_t byDefault,
                                  const char* comment) {
  return {.section = "", .key = key, .kind = SettingKind::kInteger, .minimum = minimum, .maximum = maximum,
          .names = nullptr, .nameCount = 0, .defaultValue = {byDefault, 0}, .comment = comment};
}

// Range and default are whole thousandths, so 250 stands for 0.25. The member behind the setting
// may be a double, through aFraction, or hold the thousandths itself, as the field of view does
// through aNumber.
constexpr SettingSpec decimal(const char* key, walk::ThousandthsRange range, const char* comment) {
  return {.section = "", .key = key, .kind = SettingKind::kDecimal, .minimum = range.minimum,
          .maximum = range.maximum, .names = nullptr, .nameCount = 0, .defaultValue = {range.byDefault, 0},
          .comment = comment};
}

// The minimum field carries the least width and heightMinimum the least height, while one maximum
// is given for the setting. The default is the pair of width and height, 1280 and 960 for the
// window.
constexpr SettingSpec size(const char* key, int32_t minimumWidth, int32_t minimumHeight, int32_t maximum, int32_t width,
                           int32_t height, const char* comment) {
  return {.section = "", .key = key, .kind = SettingKind::kSize, .minimum = minimumWidth, .maximum = maximum,
          .names = nullptr, .nameCount = 0, .defaultValue = {width, height}, .comment = comment,
          .heightMinimum = minimumHeight};
}

// Where a setting lives. Every member a setting names belongs to the loop,
// to its game, or to its mouse or pad controls.
// Loop is MainLoop or const MainLoop.
template <class Owner, class Loop>
auto& ownerIn(Loop& loop) {
  // The branches return different types, which works only because if constexpr drops those not
  // chosen. With a const MainLoop the result is const too, so the read functions cannot change the
  // walk. A setting in a new kind of owner needs its own branch here.
  if constexpr (std::is_same_v<Owner, MainLoop>) {
    return loop;
  } else if constexpr (std::is_same_v<Owner, Game>) {
    return loop.game;
  } else if constexpr (std::is_same_v<Owner, MouseTurn>) {
    return loop.mouse;
  } else {
    static_assert(std::is_same_v<Owner, PadControls>, "a setting lives in the loop, the game, the mouse or the pad");
    return loop.pad;
  }
}

// Left without a body, so that a template argument that is not a pointer to a member fails to
// compile.
template <class Pointer>
struct MemberOf;
// Takes the class out of a member pointer's type: for &Game::mipMode the owner is Game.
template <class Owner, class Type>
struct MemberOf<Type Owner::*> {
  using owner = Owner;
};

// Finds the owning object from the pointer's type and applies the pointer to it, so a table entry
// has to name only the member.
template <auto Member, class Loop>
auto& memberIn(Loop& loop) {
  return ownerIn<typename MemberOf<decltype(Member)>::owner>(loop).*Member;
}

// A switch (on or off) held as bool or as 0 / 1.
template <auto Member>
SettingValue readSwitch(const MainLoop& loop) {
  return {memberIn<Member>(loop) ? 1 : 0, 0};
}
template <auto Member>
void putSwitch(MainLoop& loop, SettingValue value) {
  auto& member = memberIn<Member>(loop);
  // The cast goes to the member's own type, so one function serves a bool and an int; any number
  // but 0 turns the switch on.
  member = static_cast<std::remove_reference_t<decltype(member)>>(value.number != 0 ? 1 : 0);
}
// A number held as it is written (a count, a limit, the index of a name).
template <auto Member>
SettingValue readNumber(const MainLoop& loop) {
  return {static_cast<int32_t>(memberIn<Member>(loop)), 0};
}
template <auto Member>
void putNumber(MainLoop& loop, SettingValue value) {
  // Stores the number without checking it, so the setting's range must have been applied before.
  memberIn<Member>(loop) = value.number;
}
// A fraction held as a double, written in thousandths.
template <auto Member>
SettingValue readThousandths(const MainLoop& loop) {
  // Rounded, not cut off: a product that lands at 349.99999 gives 350, where a plain cast would
  // give 349 and the setting would drift when written back.
  return {static_cast<int32_t>(std::lround(memberIn<Member>(loop) * 1000.0)), 0};
}
template <auto Member>
void putThousandths(MainLoop& loop, SettingValue value) {
  memberIn<Member>(loop) = value.number / 1000.0;
}

// The member is a template argument, so each setting gets its own pair of plain functions. That
// lets the table hold simple function pointers with no state beside them.
template <auto Member>
constexpr WalkSetting aSwitch(SettingSpec spec) {
  return {.spec = spec, .read = &readSwitch<Member>, .put = &putSwitch<Member>};
}
template <auto Member>
constexpr WalkSetting aNumber(SettingSpec spec) {
  return {.spec = spec, .read = &readNumber<Member>, .put = &putNumber<Member>};
}
template <auto Member>
constexpr WalkSetting aFraction(SettingSpec spec) {
  return {.spec = spec, .read = &readThousandths<Member>, .put = &putThousandths<Member>};
}
// A setting the start-up opens the window or the display with: read from
// the running walk, put by the entry alone.
constexpr WalkSetting forTheStart(SettingSpec spec, SettingValue (*read)(const MainLoop&)) {
  // putWalkValues tests for the null put and passes over the entry; other code that calls put
  // through the table must test it as well.
  return {.spec = spec, .read = read, .put = nullptr};
}

// The window is a global, so the loop is not used; the parameter is there to fit the type of the
// read pointer.
SettingValue readFullscreen(const MainLoop&) { return {window.fullscreen ? 1 : 0, 0}; }
SettingValue readWindowSize(const MainLoop&) { return {window.windowedWidth, window.windowedHeight}; }

// The language as the setting gives it (auto, en, ru); the game holds the
// language that choice gives now.
SettingValue readLanguage(const MainLoop& loop) { return {loop.languageChoice, 0}; }
// Both members must be set together. With auto (0) on a Russian system the game gets 1 while the
// choice stays 0, so readLanguage gives auto back and the file does not end up with a fixed
// language.
void putLanguage(MainLoop& loop, SettingValue value) {
  loop.languageChoice = value.number;
  loop.game.language = languageOf(static_cast<LanguageChoice>(value.number)) == Language::ru ? 1 : 0;
}

// Shown is the counter not hidden.
SettingValue readShowFps(const MainLoop& loop) { return {loop.game.hudHidden ? 0 : 1, 0}; }
void putShowFps(MainLoop& loop, SettingValue value) { loop.game.hudHidden = value.number == 0; }

// The threads reach the renderer as they are put; 0 is its default.
void putThreads(MainLoop& loop, SettingValue value) {
  // The number is kept as given, 0 included, and only the renderer gets the resolved count.
  // Reading the setting back therefore gives 0, not the count of this machine.
  loop.drawingThreads = value.number;
  render::setDrawingThreads(value.number > 0 ? value.number : render::defaultDrawingThreads());
}

// "…, at most 8": the threads' comment with the pool's own cap.
const std::string kThreadsComment = "the threads that draw each frame, 0 for the processors this program may use, at most " +
                                    std::to_string(render::FramePool::kMostDefaultThreads);

// [keys]: one entry per action, its value the key's code, written as SDL's
// name of the key. The checks across entries (a key bound twice, Escape)
// are keyBindingsOfFile's: the values put into the loop are the checked ones.
constexpr const char* kKeyNames = "a key name as SDL names keys (W, Up, PrintScreen, F5, Keypad 8)";

bool keyOfName(std::string_view text, int32_t& number) {
  // The text is copied into a string because a string_view need not end in a zero byte, which a C
  // string must.
  const uint32_t key = platform::virtualKeyForName(std::string(text).c_str());
  // The limit of 255 matches the maximum in keySetting. On refusal number is left as it was.
  if (key == platform::VK_NONE || key > 255) return false;
  number = static_cast<int32_t>(key);
  return true;
}

std::string nameOfKey(int32_t number) { return platform::keyNameOf(static_cast<uint32_t>(number)); }

template <int A>
SettingValue boundKey(const MainLoop& loop) {
  // A is the action's index both here and in walk::kActions, so the two must keep the same order.
  return {static_cast<int32_t>(loop.bindings.keys[A]), 0};
}
template <int A>
void bindKey(MainLoop& loop, SettingValue value) {
  loop.bindings.keys[A] = static_cast<uint32_t>(value.number);
}

template <int A>
constexpr WalkSetting keySetting() {
  // The section name "keys" is what keyBindingsOfFile looks for, and it keeps these entries out of
  // walkSettingIndex, which searches the section with the empty name.
  return {.spec = {.section = "keys", .key = walk::kActions[A].name, .kind = SettingKind::kNamed, .minimum = 0,
           .maximum = 255, .names = nullptr, .nameCount = 0, .defaultValue = {walk::kActions[A].defaultKey, 0},
           .comment = "", .parseName = &keyOfName, .formatName = &nameOfKey, .namedValues = kKeyNames},
          .read = &boundKey<A>, .put = &bindKey<A>};
}
template <int... A>
constexpr std::array<WalkSetting, sizeof...(A)> keySettings(std::integer_sequence<int, A...>) {
  // The pack expands in order, so entry 0 belongs to action 0, entry 1 to action 1, and so on.
  return {keySetting<A>()...};
}

// The settings at the top of the file, in the order they are written.
const WalkSetting kTopSettings[] = {
    forTheStart(oneOf("display_mode", walk::kDisplayModeNames.data(), walk::kDisplayModeNames.size(),
                      walk::kStartDisplayMode,
                      "display mode: a 4:3 mode (F1 to F4, F11, F12) or the size of the window or screen (F5)"),
                &readNumber<&Game::displayMode>),
    forTheStart(onOff("fullscreen", true, "the whole screen, or a window (Alt+Enter)"), &readFullscreen),
    forTheStart(size("window_size", platform::kMinimumWindowWidth, platform::kMinimumWindowHeight, 16384, 1280, 960,
                     "the window's inner size"), &readWindowSize),
    aNumber<&Game::mipMode>(oneOf("mip_mode", kMipNames, std::size(kMipNames), 2, "MIP-mapping (key M)")),
    aNumber<&Game::bilinearMode>(
        oneOf("bilinear", kBilinearNames, std::size(kBilinearNames), 1, "bilinear filtering (key L)")),
    aSwitch<&Game::smoothMotion>(onOff("smooth_motion", true, "smooth motion (key F)")),
    aSwitch<&Game::wallsEnabled>(onOff("walls", true, "walls drawn, or the floor alone (key W)")),
    aSwitch<&Game::collisionEnabled>(onOff("collision", true, "collision with the walls (key V)")),
    aSwitch<&Game::helpVisible>(onOff("help_panel", false, "the help and settings panel shown (key H)")),
    aSwitch<&Game::extraBuffering>(onOff("extra_buffering", true, "banded drawing (key B)")),
    aSwitch<&MainLoop::flipMode>(onOff("flip", false, "present by flip, in step with the display (key S)")),
    aNumber<&MainLoop::fpsLimit>(
        wholeNumber("fps_limit", 0, 1000, 0, "the most frames per second when presenting by copy, 0 for no limit")),
    {.spec = wholeNumber("threads", 0, render::FramePool::kMaxThreads, 0, kThreadsComment.c_str()),
     .read = &readNumber<&MainLoop::drawingThreads>,
     .put = &putThreads},
    aFraction<&MouseTurn::sensitivity>(decimal(
        "mouse_sensitivity", walk::kMouseSensitivity,
        "mouse counts are multiplied by this before they turn the view (1: as the counts come)")),
    aFraction<&PadControls::deadZone>(decimal(
        "pad_dead_zone", walk::kPadDeadZone,
        "how far a gamepad's stick may rest off its centre, as a part of its reach, and still count as at rest")),
    {oneOf("language", kLanguageNames, std::size(kLanguageNames), 0,
           "the language of the help panel and the hint; auto follows LC_ALL, LC_MESSAGES or LANG"),
     &readLanguage, &putLanguage},
    aNumber<&Game::fieldOfView>(
        decimal("fov", walk::kFieldOfView, "the field of view across a 4:3 screen in degrees, in the desktop mode (F5) only")),
    {onOff("show_fps", true, "the frame counter and the hint shown (key F10)"), &readShowFps, &putShowFps},
    aNumber<&Game::mapHeadingUp>(oneOf("map_orientation", kMapOrientationNames, std::size(kMapOrientationNames), 0,
                                       "the overhead map (key Tab) with north up, or turned with the walker's heading up")),
};

// The whole table: the top settings, then [keys], one per action.
const auto kAllSettings = [] {
  // Must be constexpr, since its size is part of the type of the array below.
  constexpr auto keys = keySettings(std::make_integer_sequence<int, kActionCount>());
  std::array<WalkSetting, std::size(kTopSettings) + keys.size()> all{};
  size_t next = 0;
  // The order of the two loops fixes every index: the 19 top settings take 0 to 18, and the first
  // action's key is 19.
  for (const WalkSetting& setting : kTopSettings) all[next++] = setting;
  for (const WalkSetting& setting : keys) all[next++] = setting;
  return all;
}();

}  // namespace

// The entries behind this pointer are filled while the program's globals are initialized, so the
// initializer of a global in another file must not rely on them.
const WalkSetting* const kWalkSettings = kAllSettings.data();
const size_t kWalkSettingCount = kAllSettings.size();

const char* const kSettingsFileHeading =
    "# Settings of vantorel, written when it ends; lines of your own are kept.\n"
    "# One 'key = value' per line; a line starting with '#' or ';' is a comment.\n"
    "# [keys]: one 'action = key' per line, the key as SDL names keys (W, Up, PrintScreen, F5, Keypad 8).\n";

const settings::SettingsTable& walkSettingsTable() {
  // The specs are copied out because SettingsTable takes them as one plain array, without the
  // function pointers. The order stays the same, so an index found in this table also fits
  // kWalkSettings. Both objects are static since the table keeps pointing at the array.
  static const std::array<settings::SettingSpec, kAllSettings.size()> specs = [] {
    std::array<settings::SettingSpec, kAllSettings.size()> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = kAllSettings[i].spec;
    return out;
  }();
  static const settings::SettingsTable table{specs.data(), specs.size()};
  return table;
}

int walkSettingIndex(std::string_view key) { return walkSettingsTable().find("", key); }

settings::SettingValue walkValue(const WalkValues& values, std::string_view key) {
  // Works only for a setting at the top of the file; for other keys the index is -1, which has no
  // element. The values must be a full set, so an atEnd left empty cannot be asked.
  return values[static_cast<size_t>(walkSettingIndex(key))];
}

void setWalkValue(WalkValues& values, std::string_view key, settings::SettingValue value) {
  values[static_cast<size_t>(walkSettingIndex(key))] = value;
}

WalkValues readWalkValues(const MainLoop& loop) {
  WalkValues values;
  values.reserve(kWalkSettingCount);
  // One value is added per entry, those without a put included, so that position i always means
  // entry i.
  for (size_t i = 0; i < kWalkSettingCount; ++i) values.push_back(kWalkSettings[i].read(loop));
  return values;
}

// Expects one value per entry, in the table's order. Each put runs at once, so language and
// threads take their side effects here.
void putWalkValues(MainLoop& loop, const WalkValues& values) {
  for (size_t i = 0; i < kWalkSettingCount; ++i) {
    if (kWalkSettings[i].put != nullptr) kWalkSettings[i].put(loop, values[i]);
  }
}

KeyBindings keyBindingsOfFile(const settings::SettingsFile& file, std::vector<std::string>& problems) {
  std::vector<KeyLine> lines;
  // Goes over the file's lines, not over the table, because a fault must name its line and an
  // action the file leaves out must not appear.
  for (size_t i = 0; i < file.parsed.lines.size(); ++i) {
    const settings::TextLine& line = file.parsed.lines[i];
    // A negative index marks a line that belongs to no setting; it must be tested before the table
    // is indexed.
    if (line.setting < 0 || std::string_view(kWalkSettings[line.setting].spec.section) != "keys") continue;
    const settings::SettingValue value = file.parsed.values[static_cast<size_t>(line.setting)];
    // Lines count from 1 while i counts from 0. The code is turned back into a name because
    // bindingsOf works on names, as they stand in a file.
    lines.push_back(KeyLine{static_cast<int>(i) + 1, kWalkSettings[line.setting].spec.key,
                            platform::keyNameOf(static_cast<uint32_t>(value.number))});
  }
  return bindingsOf(lines, file.path, problems);
}
