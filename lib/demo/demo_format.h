// The demo file: a recorded walk, as the main loop consumed it. All integers
// are little-endian. The header is 64 bytes at the start (the offsets below);
// then records of 16 bytes each. A frame record stands for one pass of the
// loop, and is followed by the message records of the messages the window
// received in the drain at the end of that pass:
//   frame record
//     0  u8   kind 1          1  u8  zero      2  u16  message records that follow
//     4  i32  mouse motion along x read by the pass (0 for a pass without a frame)
//     8  i64  clock advance before the pass, in counter nanoseconds (>= 0)
//   message record
//     0  u8   kind 2          1  3 bytes zero
//     4  u32  message (key down or up, system key down or up, activation)
//     8  u32  first parameter (a key code 0..255, or an activation state 0..2)
//    12  u32  second parameter (the key-state bits)
//
// The clock is kept in nanoseconds of the counter, so a replay reproduces
// every time step exactly; a time step cannot be NaN in this form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace demo {

constexpr char kDemoMagic[8] = {'V', 'T', 'R', 'L', 'D', 'E', 'M', 'O'};
constexpr uint32_t kDemoVersion = 1;
constexpr size_t kHeaderBytes = 64;
constexpr size_t kRecordBytes = 16;

// Where the header's fields lie.
constexpr size_t kMagicAt = 0;         // char[8], kDemoMagic
constexpr size_t kVersionAt = 8;       // u32, the format version
constexpr size_t kHeaderSizeAt = 12;   // u32, kHeaderBytes
constexpr size_t kRecordSizeAt = 16;   // u32, kRecordBytes
constexpr size_t kFrameCountAt = 20;   // u32, frame records in the file: rewritten after every frame
constexpr size_t kClockStartAt = 24;   // i64, the clock at the start, in counter nanoseconds
constexpr size_t kWidthAt = 32;        // u16, display mode width
constexpr size_t kHeightAt = 34;       // u16, display mode height
constexpr size_t kSettingsAt = 36;     // u8 each, the start settings of the table below
// The bytes after the settings up to kHeaderBytes are reserved, written as zero.

enum RecordKind : uint8_t { kFrameRecord = 1, kMessageRecord = 2 };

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

// The start settings, one byte each from kSettingsAt on, in this order:
// SETTING(offset, highest value (the lowest is 0), member). The member has
// this name in DemoStart, and the same name where the walk keeps the setting
// (the game's members, the main loop's flipMode), so that every copy of the
// settings expands this one list.
#define VANTOREL_DEMO_GAME_SETTINGS(SETTING) \
  SETTING(36, 2, mipMode)                    \
  SETTING(37, 3, bilinearMode)               \
  SETTING(38, 1, smoothMotion)               \
  SETTING(39, 1, wallsEnabled)               \
  SETTING(40, 1, collisionEnabled)           \
  SETTING(41, 1, helpVisible)                \
  SETTING(42, 1, extraBuffering)
#define VANTOREL_DEMO_START_SETTINGS(SETTING) \
  VANTOREL_DEMO_GAME_SETTINGS(SETTING)        \
  SETTING(43, 1, flipMode)

// The state a walk starts from that the game does not fix itself. The
// settings hold 0 or 1 for the switches.
struct DemoStart {
  int64_t clockStart = 0;
  int width = 640;
  int height = 480;
  int32_t mipMode = 2;
  int32_t bilinearMode = 1;
  int32_t smoothMotion = 1;
  int32_t wallsEnabled = 1;
  int32_t collisionEnabled = 1;
  int32_t helpVisible = 0;
  int32_t extraBuffering = 1;
  int32_t flipMode = 0;
};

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
  return next <= kHeaderBytes;
}
static_assert(settingsFollowEachOther(), "the start settings take one byte each from kSettingsAt, inside the header");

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
// firstMessage + messageCount) of the demo.
struct DemoFrame {
  int64_t stepNanoseconds = 0;
  int32_t mouseX = 0;
  uint32_t firstMessage = 0;
  uint32_t messageCount = 0;
};

// The display modes a demo may name: those of the key commands.
bool isDemoDisplayMode(int width, int height);

// The messages a demo may carry.
bool isDemoMessage(uint32_t message);

}  // namespace demo
