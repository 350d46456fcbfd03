// The demo file: a recorded walk, as the main loop consumed it. All integers
// are little-endian. The header is at the start (64 bytes in version 1, 128
// in versions 2 and 3; the offsets below); in version 3 a level block may
// follow it (the level the walk starts on); then records of 16 bytes each. A
// frame record stands for one pass of the loop; from version 2 on it may be
// followed by a pad record, (version 3) a press record, a size record and
// (version 3) a level block, in this order, and then come the message
// records of the messages the window received in the drain at the end of
// that pass:
//   frame record
//     0  u8   kind 1
//     1  u8   flags: version 1 ignores this byte (written as zero); version 2
//             holds kPadRecordFollows | kSizeRecordFollows, or fewer;
//             version 3 may add kPressRecordFollows | kLevelFollows
//     2  u16  message records that follow
//     4  i32  mouse motion along x read by the pass (0 for a pass without a frame)
//     8  i64  clock advance before the pass, in counter nanoseconds (>= 0)
//   pad record (version 2 on)
//     0  u8   kind 3          1  u8  zero
//     2  u16  buttons held: bit (1 << platform::GamepadButton), bits 0..14
//     4  i16  x 6, the axes in the order of platform::GamepadAxis: left x,
//             left y, right x, right y (each -32768..32767), left and right
//             trigger (each 0..32767)
//   press record (version 3 on)
//     0  u8   kind 5          1  u8  zero
//     2  u16  buttons pressed: bit (1 << platform::GamepadButton), bits 0..14,
//             at least one      4  12 bytes zero
//   size record (version 2 on)
//     0  u8   kind 4          1  3 bytes zero
//     4  u32  width, 8  u32  height of the desktop mode's back surface, each
//             kMinDesktopSide..kMaxDesktopSide      12  u32  zero
//   level block (version 3 on): a level record, then the payload in
//   whole records (the last one padded with zeros)
//     0  u8   kind 6          1  u8  kKeepCamera, or zero     2  u16 zero
//     4  u32  payload bytes   8  u16 texture entries (1..kMaxLevelTextures)
//    10  u16  zero           12  u32 text bytes (1..kMaxLevelTextBytes)
//   the payload: the texture entries, then the level file's text as it was
//   read; each entry: u8 cell code (0 for the floor), u8 zero, u16 width,
//   u16 height (of the texture as the walk used it; 0 x 0 when it could not
//   be loaded), u16 name bytes
//   (1..1024), the name as the level names it. The textures' pixels are not
//   kept: a demo plays with the textures the player has by those names.
//   message record
//     0  u8   kind 2          1  3 bytes zero
//     4  u32  message (key down or up, system key down or up, activation)
//     8  u32  first parameter (a key code 0..255, or an activation state 0..2)
//    12  u32  second parameter (the key-state bits)
//
// A pad record holds the state of all pads taken together (lib/input) that
// its pass read, when it differs from the one before: the pad stays in that
// state for the later passes until the next pad record, and is at rest before
// the first. A walk without a pad has no pad records at all.
//
// A press record holds the buttons that went down, on any pad, before its
// pass read the pads (platform::GamepadState::pressed), held still or let go
// again; a pass that drew no frame read none. Unlike the pad's state a press
// is of its pass alone. Versions before the third hold no presses: a
// button's press is its change from up to down between two pad states there.
//
// A size record holds the size the desktop display mode took during its
// pass (by its key, or following the window), when it differs from the one
// taken before (the header's, when the walk starts in that mode): the
// desktop mode has that size from that pass on, whatever window the demo is
// played in. A walk that never takes the desktop mode has none.
//
// The clock is kept in nanoseconds of the counter, so a replay reproduces
// every time step exactly; a time step cannot be NaN in this form.
//
// Version 1 files play with the default keys, mouse sensitivity 1 and no pad
// (the values DemoStart holds by default) and start in one of the six 4:3
// modes; version 2 headers carry the keys, the sensitivity and the dead zone
// the walk used, and may start it in the desktop mode; version 3 adds the
// press records, its header that of version 2. A reader refuses a
// version newer than its own with "format version N is newer than this
// program's M".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/platform/i_gamepad.h"
#include "lib/platform/keymap.h"
#include "lib/walk/actions.h"
#include "lib/walk/ranges.h"

namespace demo {

constexpr char kDemoMagic[8] = {'V', 'T', 'R', 'L', 'D', 'E', 'M', 'O'};
// The version every new demo is written in.
constexpr uint32_t kDemoVersion = 3;
// The header of a version (0 for one that does not exist).
constexpr size_t headerBytesOf(uint32_t version) {
  return version == 1 ? 64 : version == 2 || version == 3 ? 128 : 0;
}
// The header of the current version, the largest.
constexpr size_t kHeaderBytes = headerBytesOf(kDemoVersion);
constexpr size_t kRecordBytes = 16;

// Where the header's fields lie.
constexpr size_t kMagicAt = 0;         // char[8], kDemoMagic
constexpr size_t kVersionAt = 8;       // u32, the format version
constexpr size_t kHeaderSizeAt = 12;   // u32, kHeaderBytes
constexpr size_t kRecordSizeAt = 16;   // u32, kRecordBytes
constexpr size_t kFrameCountAt = 20;   // u32, frame records in the file: rewritten after every frame
constexpr size_t kClockStartAt = 24;   // i64, the clock at the start, in counter nanoseconds
constexpr size_t kWidthAt = 32;        // u16, display mode width (the back surface's)
constexpr size_t kHeightAt = 34;       // u16, display mode height
constexpr size_t kSettingsAt = 36;     // u8 each, the start settings of the table below
// Version 1 ends here: its bytes after the settings up to 64 are reserved,
// written as zero. Version 2 goes on:
constexpr size_t kMouseSensitivityAt = 44;  // u32, thousandths, kMinMouseSensitivity .. kMaxMouseSensitivity
constexpr size_t kPadDeadZoneAt = 48;       // u16, thousandths of a stick's reach, 0 .. kMaxPadDeadZone
// u8: 0 when the walk starts in the 4:3 mode of the width and height, one
// of the six; 1 when it starts in the desktop mode with a back surface of
// that size (each side kMinDesktopSide .. kMaxDesktopSide).
constexpr size_t kStartModeAt = 50;
// 51 reserved, written as zero. Version 3 goes on:
// f32 (IEEE 754 bits): the desktop field of view, horizontal degrees at 4:3,
// kMinFov .. kMaxFov; all bits zero stands for kDefaultFov.
constexpr size_t kFovAt = 52;
// u8: 1 when a level block follows the header (the walk starts on that
// level), 0 when the walk starts on the built-in level.
constexpr size_t kStartLevelAt = 56;
// 57 .. 63 reserved, written as zero.
constexpr size_t kKeysAt = 64;              // u8 each, the keys of the table below
// The bytes after the keys up to 128 are reserved, written as zero.

enum RecordKind : uint8_t {
  kFrameRecord = 1,
  kMessageRecord = 2,
  kPadRecord = 3,
  kSizeRecord = 4,
  kPressRecord = 5,
  kLevelRecord = 6,
};
// The flags of a frame record, from version 2 on (the press and the level,
// from 3 on).
constexpr uint8_t kPadRecordFollows = 1;
constexpr uint8_t kSizeRecordFollows = 2;
constexpr uint8_t kPressRecordFollows = 4;
constexpr uint8_t kLevelFollows = 8;
// The flags a frame record of this version may hold.
constexpr uint8_t frameFlagsOf(uint32_t version) {
  return version < 2 ? 0
         : version == 2 ? uint8_t(kPadRecordFollows | kSizeRecordFollows)
                        : uint8_t(kPadRecordFollows | kPressRecordFollows | kSizeRecordFollows | kLevelFollows);
}
// The flag of a level record: the camera stays where it is if it stands
// free on the new level (a save of the level file), else it goes to the
// level's start (a dropped file, the start).
constexpr uint8_t kKeepCamera = 1;
// The limits of a level block: a level file's text and its textures.
constexpr uint32_t kMaxLevelTextBytes = uint32_t{2} << 20;
constexpr uint32_t kMaxLevelTextures = 96;
constexpr uint32_t kMaxLevelTextureName = 1024;
constexpr uint32_t kMaxLevelTextureSide = 32768;
// The desktop field of view, horizontal degrees at 4:3: the default is the
// one of the fixed modes (2 atan(1/2), the projection plane one screen width
// away), as versions 1 and 2 play.
constexpr float kDefaultFov = 53.13f;
constexpr float kMinFov = 40.0f;
constexpr float kMaxFov = 120.0f;
// The start display mode byte.
constexpr uint8_t kStartsInAFixedMode = 0;
constexpr uint8_t kStartsInTheDesktopMode = 1;

// Limits a reader holds every file to. A pass may wait a long time while the
// window is in the background, but never a day; the mouse motion of a frame
// stays small enough that the turn arithmetic (counts x 1000) cannot
// overflow; a drain never delivers more than the message queue holds.
constexpr int64_t kMaxStepNanoseconds = int64_t{86400} * 1000000000;
constexpr int32_t kMaxMouseMotion = 2000000;
constexpr uint32_t kMaxMessagesPerFrame = 1024;
// The most records (frames and messages together) a demo holds: 128 MiB of
// records, more than two hours of passes at 1000 a second. A reader refuses
// a header announcing more frames, or a file holding more records, before it
// reads a record; the writer stops a recording there.
constexpr uint32_t kMaxRecords = uint32_t{1} << 23;
// The ranges of the walk's mouse_sensitivity and pad_dead_zone settings, in
// the thousandths the settings file gives them in.
constexpr int32_t kMinMouseSensitivity = walk::kMouseSensitivity.minimum;
constexpr int32_t kMaxMouseSensitivity = walk::kMouseSensitivity.maximum;
constexpr int32_t kMaxPadDeadZone = walk::kPadDeadZone.maximum;
static_assert(walk::kPadDeadZone.minimum == 0, "the header's dead zone is unsigned");
// The sides of the desktop mode's back surface a demo holds: those of the
// windows the walk opens, down to a window dragged small.
constexpr int kMinDesktopSide = 16;
constexpr int kMaxDesktopSide = 16384;
// What the frames of a desktop size may take when it is played back: three
// frames of 4 bytes a pixel (the display's two surfaces and the bands, or
// the frames the window shows) in at most 1 GiB, so that a small file
// cannot make a playback take gigabytes (8192 x 8192 is still played;
// 16384 x 16384 would take 3 GiB).
constexpr int kFramesPerDesktopSize = 3;
constexpr int64_t kMaxDesktopFrameBytes = int64_t{1} << 30;

// A size of the desktop mode's back surface; 0 x 0 for none.
struct DesktopSize {
  int width = 0;
  int height = 0;
  bool operator==(const DesktopSize&) const = default;
  bool none() const { return width == 0 && height == 0; }
};

// The start settings, one byte each from kSettingsAt on, in this order:
// SETTING(offset, highest value (the lowest is 0), member). The member has
// this name in DemoStart, and the same name where the walk keeps the setting
// (the game's members, the main loop's flipMode), so that every copy of the
// settings expands this one list.
#define VANTOREL_DEMO_GAME_SETTINGS(SETTING) \
  SETTING(36, walk::kMipModeCount - 1, mipMode)      \
  SETTING(37, walk::kBilinearModeCount - 1, bilinearMode) \
  SETTING(38, 1, smoothMotion)               \
  SETTING(39, 1, wallsEnabled)               \
  SETTING(40, 1, collisionEnabled)           \
  SETTING(41, 1, helpVisible)                \
  SETTING(42, 1, extraBuffering)
#define VANTOREL_DEMO_START_SETTINGS(SETTING) \
  VANTOREL_DEMO_GAME_SETTINGS(SETTING)        \
  SETTING(43, 1, flipMode)

// The keys of the walk's actions (version 2), one byte each from kKeysAt on,
// in the order of the action table (lib/walk/actions.h): the first
// kDemoKeyCount actions, forward at 64 to screenshot at 86. The defaults are
// the table's, with which version 1 demos play. Every action has a key
// (1..255), no key has two actions, and Escape, which always leaves, is
// bound to nothing but leave (lib/walk/key_rules.h).
constexpr size_t kDemoKeyCount = 23;

struct DemoKey {
  size_t offset;
  const char* action;
  uint8_t defaultKey;
};
constexpr std::array<DemoKey, kDemoKeyCount> kDemoKeys = [] {
  std::array<DemoKey, kDemoKeyCount> keys{};
  for (size_t i = 0; i < kDemoKeyCount; ++i) {
    keys[i] = DemoKey{kKeysAt + i, walk::kActions[i].name, walk::kActions[i].defaultKey};
  }
  return keys;
}();
// The one action Escape may be bound to.
constexpr size_t kLeaveKeySlot = static_cast<size_t>(walk::indexOf(walk::Action::leave));

// The names and default keys of the key bytes are frozen with the format:
// version 1 files play with these defaults and version 2 headers hold the
// keys in this order. An edit of the action table that moves, renames or
// rebinds one of them by default changes this fingerprint (FNV-1a over each
// name, a zero byte and the default key) and stops the build; new actions
// go after them.
constexpr uint32_t frozenKeysFingerprint() {
  uint32_t hash = 2166136261u;
  const auto add = [&hash](uint8_t byte) { hash = (hash ^ byte) * 16777619u; };
  for (const DemoKey& key : kDemoKeys) {
    for (const char* c = key.action; *c != 0; ++c) add(static_cast<uint8_t>(*c));
    add(0);
    add(key.defaultKey);
  }
  return hash;
}
static_assert(walk::kActionCount >= static_cast<int>(kDemoKeyCount), "the header holds a key per action of the table");
static_assert(frozenKeysFingerprint() == 0xe674a79du, "the demo's key bytes keep their actions and default keys");
static_assert(kKeysAt + kDemoKeyCount <= headerBytesOf(2) && kLeaveKeySlot < kDemoKeyCount,
              "the keys take one byte each from kKeysAt, inside the second version's header");

using DemoKeys = std::array<uint8_t, kDemoKeyCount>;
constexpr DemoKeys defaultDemoKeys() {
  DemoKeys keys{};
  for (size_t i = 0; i < kDemoKeyCount; ++i) keys[i] = kDemoKeys[i].defaultKey;
  return keys;
}

// The state a walk starts from that the game does not fix itself. The
// settings hold 0 or 1 for the switches.
struct DemoStart {
  // The format the demo was read in, or is to be written in.
  uint32_t version = kDemoVersion;
  int64_t clockStart = 0;
  int width = 640;
  int height = 480;
  // The walk starts in the desktop mode, its back surface width x height
  // (version 2 on); else in the 4:3 mode of that size.
  bool desktopMode = false;
  int32_t mipMode = 2;
  int32_t bilinearMode = 1;
  int32_t smoothMotion = 1;
  int32_t wallsEnabled = 1;
  int32_t collisionEnabled = 1;
  int32_t helpVisible = 0;
  int32_t extraBuffering = 1;
  int32_t flipMode = 0;
  // The controls: version 1 demos hold these defaults.
  int32_t mouseSensitivity = walk::kMouseSensitivity.byDefault;  // thousandths
  int32_t padDeadZone = walk::kPadDeadZone.byDefault;             // thousandths
  DemoKeys keys = defaultDemoKeys();
  // The desktop field of view (version 3); fieldOfView() answers for every
  // version.
  float fov = kDefaultFov;
  float fieldOfView() const { return version >= 3 ? fov : kDefaultFov; }
};

// The field of view as a reader accepts it: finite, kMinFov .. kMaxFov.
bool checkFov(float fov, std::string& problem);

// A texture of a level, by name and size.
struct DemoTexture {
  uint8_t code = 0;  // the cell code it dresses; 0: the floor
  std::string name;
  uint16_t width = 0;
  uint16_t height = 0;
  bool operator==(const DemoTexture&) const = default;
};

// A level a demo carries: the level file's text and its textures.
struct DemoLevel {
  bool keepCamera = false;
  std::string text;
  std::vector<DemoTexture> textures;
  bool operator==(const DemoLevel&) const = default;
};

// A level a level block can hold: a text of 1 .. kMaxLevelTextBytes, 1 ..
// kMaxLevelTextures textures, each of its own code (one of them the floor),
// named in 1 .. 1024 bytes without control characters, each side 1 ..
// kMaxLevelTextureSide (or 0 x 0: it could not be loaded when recorded). False with the fault in problem.
bool checkLevel(const DemoLevel& level, std::string& problem);

// The records of a level block (the level record and the payload).
void encodeLevel(const DemoLevel& level, std::vector<uint8_t>& out);
// The records a level block of this payload takes, the level record included.
constexpr uint64_t levelBlockRecords(uint32_t payloadBytes) { return 1 + (uint64_t{payloadBytes} + 15) / 16; }
// A level from its level record and payload (of the record's payload bytes,
// padded with zeros to whole records). False with the fault in problem.
bool decodeLevelPayload(const uint8_t* record, const uint8_t* payload, DemoLevel& level, std::string& problem);

// The controls of a start as a reader accepts them: the sensitivity and the
// dead zone within their ranges, and the keys as the table above says. False
// with the fault ("bad key 0 for forward") in problem.
bool checkControls(const DemoStart& start, std::string& problem);

// The settings table as data, for the writer's and the reader's loops.
struct StartSetting {
  size_t offset;
  int32_t limit;
  const char* name;
  int32_t DemoStart::*member;
};
#define VANTOREL_DEMO_SETTING_ENTRY(offset, limit, member) StartSetting{offset, limit, #member, &DemoStart::member},
constexpr StartSetting kStartSettings[] = {VANTOREL_DEMO_START_SETTINGS(VANTOREL_DEMO_SETTING_ENTRY)};
#undef VANTOREL_DEMO_SETTING_ENTRY

constexpr bool settingsFollowEachOther() {
  size_t next = kSettingsAt;
  for (const StartSetting& setting : kStartSettings) {
    if (setting.offset != next++) return false;
  }
  return next <= kMouseSensitivityAt;
}
static_assert(settingsFollowEachOther(), "the start settings take one byte each from kSettingsAt, inside the first header");

// Copies the game's settings between a DemoStart and anything that keeps
// members of the same names (the game; flipMode lives elsewhere).
template <class Settings>
void putGameSettings(const DemoStart& start, Settings& target) {
#define VANTOREL_DEMO_PUT(offset, limit, member) target.member = start.member;
  VANTOREL_DEMO_GAME_SETTINGS(VANTOREL_DEMO_PUT)
#undef VANTOREL_DEMO_PUT
}
template <class Settings>
void takeGameSettings(const Settings& source, DemoStart& start) {
#define VANTOREL_DEMO_TAKE(offset, limit, member) start.member = source.member;
  VANTOREL_DEMO_GAME_SETTINGS(VANTOREL_DEMO_TAKE)
#undef VANTOREL_DEMO_TAKE
}

// One message that reached the window.
struct DemoMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
};

// One pass of the loop; its messages are messages[firstMessage ..
// firstMessage + messageCount) of the demo, and when the pad's state changed
// at this pass, the new state is pads[padChange] of the demo (-1: unchanged);
// padPresses holds the buttons pressed before its read (0: none); when the
// desktop mode took a new size, it is sizes[sizeChange].
struct DemoFrame {
  int64_t stepNanoseconds = 0;
  int32_t mouseX = 0;
  int32_t padChange = -1;
  int32_t sizeChange = -1;
  uint16_t padPresses = 0;
  int32_t levelChange = -1;  // levels[levelChange] of the demo is put in place at this pass
  uint32_t firstMessage = 0;
  uint32_t messageCount = 0;
};

// A pad state a pad record can hold: no button beyond the last, the triggers
// not below their rest (its presses are not looked at). False with the
// fault in problem.
bool checkPadState(const platform::GamepadState& state, std::string& problem);

// Presses a press record can hold: at least one button, none beyond the
// last. False with the fault in problem.
bool checkPadPresses(uint16_t pressed, std::string& problem);

// The display modes a demo may name: those of the key commands.
bool isDemoDisplayMode(int width, int height);

// A desktop size a demo may hold: each side kMinDesktopSide ..
// kMaxDesktopSide, and its frames within kMaxDesktopFrameBytes. False with
// the fault ("desktop size 8x700 out of range (16 to 16384 each)", "desktop
// size 16384x16384 takes 3072 MiB of frames, more than 1024 MiB") in problem.
bool checkDesktopSize(const DesktopSize& size, std::string& problem);

// The start's display mode as a reader accepts it: one of the six, or in
// version 2 on the desktop mode of a size checkDesktopSize accepts.
bool checkStartMode(const DemoStart& start, std::string& problem);

// The messages a demo may carry.
bool isDemoMessage(uint32_t message);

}  // namespace demo
