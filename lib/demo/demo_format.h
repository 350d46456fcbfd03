// The demo file: a recorded walk, as the main loop consumed it. The layout,
// all integers little-endian:
//
//   header, 64 bytes
//     0  char[8]  magic "VTRLDEMO"
//     8  u32      format version (kDemoVersion)
//    12  u32      header size in bytes (64)
//    16  u32      record size in bytes (16)
//    20  u32      frame count: frame records in the file; rewritten after
//                 every frame, so the file is whole after each one
//    24  i64      clock at the start, in counter nanoseconds
//    32  u16      display mode width    34  u16  display mode height
//    36  u8 x 8   mipMode, bilinearMode, smoothMotion, wallsEnabled,
//                 collisionEnabled, helpVisible, extraBuffering, flipMode
//    44  20 bytes reserved, written as zero
//   then records of 16 bytes each. A frame record stands for one pass of the
//   loop, and is followed by the message records of the messages the window
//   received in the drain at the end of that pass:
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

enum RecordKind : uint8_t { kFrameRecord = 1, kMessageRecord = 2 };

// Limits a reader holds every file to. A pass may wait a long time while the
// window is in the background, but never a day; the mouse motion of a frame
// stays small enough that the turn arithmetic (counts x 1000) cannot
// overflow; a drain never delivers more than the message queue holds.
constexpr int64_t kMaxStepNanoseconds = int64_t{86400} * 1000000000;
constexpr int32_t kMaxMouseMotion = 2000000;
constexpr uint32_t kMaxMessagesPerFrame = 1024;

// The state a walk starts from that the game does not fix itself.
struct DemoStart {
  int64_t clockStart = 0;
  int width = 640;
  int height = 480;
  int32_t mipMode = 2;
  int32_t bilinearMode = 1;
  bool smoothMotion = true;
  int32_t wallsEnabled = 1;
  int32_t collisionEnabled = 1;
  int32_t helpVisible = 0;
  bool extraBuffering = true;
  bool flipMode = false;
};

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
