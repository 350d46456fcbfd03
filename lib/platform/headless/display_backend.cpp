// The headless display back end: memory surfaces with no window, a settable
// 16-bit format and video-memory budget, injected faults, and presents that
// only leave the visible surface for inspection.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "lib/platform/display_core.h"
#include "lib/platform/headless/headless_display.h"
#include "lib/platform/text/default_font.h"

namespace platform {
namespace {

// Answers the display core's back-end hooks from settings held in memory, and records what the
// core asked for so that it can be inspected afterwards. The functions in the headless namespace
// write those settings and the hooks in display_backend read them, both through one shared state
// object. Most settings act only when the matching hook next runs, so they have to be in place
// before the mode is set, the flip chain made or the operation tried. Presented pixels are read
// straight from the primary surface of a live device, and the counts of presents, locks and fills
// come from the core's own statistics.
struct HeadlessState {
  headless::SixteenBitFormat sixteenBit = headless::SixteenBitFormat::k565;
  // Negative means no limit; 0 is a real budget that leaves no bytes at all.
  int64_t budget = -1;
  bool lostForGood = false;
  // One counter per operation, indexed by the enum value: how many of its next calls are still to
  // fail.
  std::array<int, static_cast<size_t>(DisplayOperation::kCount)> pendingFailures{};
  bool lastFlipWaited = false;
  int shownFrames = 0;  // frames offered to each new flip chain
  bool copyBySwap = false;
  uint64_t awaits = 0;
  const uint8_t* lastAwaited = nullptr;
};

HeadlessState state;

// Frames a flip chain lives in, as a back end that shows its own memory
// offers them. Kept apart from the state, which a reset clears while chains
// may still hold them.
struct ShownBlock {
  // Only compared by address, to find the blocks of one device when they are released.
  DisplayDevice* device;
  std::unique_ptr<uint8_t[]> memory;
};
// Never destroyed: a screen held in a static of the program is released at
// exit, after function statics made later than it have gone, and releases
// its shown frames here.
std::vector<ShownBlock>& shownBlocks() {
  static auto* blocks = new std::vector<ShownBlock>;
  return *blocks;
}

struct OperationName {
  const char* name;
  DisplayOperation operation;
};

// "fill" and "clear" share one counter, so a failure queued under either name hits whichever kFill
// check comes first.
constexpr OperationName kOperationNames[] = {
    {"createDevice", DisplayOperation::kCreateDevice},
    {"setCooperativeLevel", DisplayOperation::kSetCooperativeLevel},
    {"setDisplayMode", DisplayOperation::kSetDisplayMode},
    {"createSurface", DisplayOperation::kCreateSurface},
    {"createPrimarySurface", DisplayOperation::kCreatePrimarySurface},
    {"getAttachedSurface", DisplayOperation::kGetAttachedSurface},
    {"lock", DisplayOperation::kLock},
    {"unlock", DisplayOperation::kUnlock},
    {"fill", DisplayOperation::kFill},
    {"clear", DisplayOperation::kFill},
    {"blit", DisplayOperation::kBlit},
    {"flip", DisplayOperation::kFlip},
    {"setColorKey", DisplayOperation::kSetColorKey},
    {"getDC", DisplayOperation::kGetDC},
    {"releaseDC", DisplayOperation::kReleaseDC},
    {"getPixelFormat", DisplayOperation::kGetPixelFormat},
    {"restore", DisplayOperation::kRestore},
    {"restoreAll", DisplayOperation::kRestoreAll},
};

DisplayDevice* newestDevice() {
  auto& devices = liveDisplayDevices();
  return devices.empty() ? nullptr : devices.back();
}

}  // namespace

namespace display_backend {

// Each failing call uses up one queued failure: with 2 pending, the next two calls fail and the
// third goes ahead.
bool failsNow(DisplayOperation operation) {
  int& pending = state.pendingFailures[static_cast<size_t>(operation)];
  if (pending <= 0) return false;
  --pending;
  return true;
}

bool surfacesLostForGood() { return state.lostForGood; }

int64_t videoMemoryBudget() {
  // Half the largest value stands for "no limit", which leaves a caller room to add a size to it
  // without overflowing.
  return state.budget < 0 ? std::numeric_limits<int64_t>::max() / 2 : state.budget;
}

DisplayResult setCooperativeLevel(DisplayDevice& /*device*/, WindowHandle /*window*/) { return kDisplayOk; }

DisplayResult setDisplayMode(DisplayDevice& device, int /*width*/, int /*height*/, int bitsPerPixel) {
  if (bitsPerPixel == 32) {
    device.displayFormat = pixelFormatXrgb8888();
  } else if (bitsPerPixel == 16) {
    // The 16-bit choice is read here only, so changing it later leaves a device's format alone
    // until its mode is set again.
    device.displayFormat =
        state.sixteenBit == headless::SixteenBitFormat::k555 ? pixelFormatRgb555() : pixelFormatRgb565();
  } else {
    return kDisplayFailed;
  }
  return kDisplayOk;
}

void restoreDisplayMode(DisplayDevice& /*device*/) {}

void present(DisplayDevice& /*device*/, const DisplaySurface& /*visible*/, bool flipped, bool waitForRetrace) {
  // A present by copy leaves the flag as the last flip set it.
  if (flipped) state.lastFlipWaited = waitForRetrace;
}

void releaseDevice(DisplayDevice& /*device*/) {}

// Takes the pixel size from the device's display format, so the mode must be set first. The
// setting is capped at kMaxShownFrames, the room the caller's array has: a setting of 5 gives 3
// frames.
int makeShownFrames(DisplayDevice& device, int width, int height, ShownFrame* frames) {
  const int count = std::min(state.shownFrames, kMaxShownFrames);
  const int bytesPerPixel = device.displayFormat.rgbBitCount == 16 ? 2 : 4;
  // Rows padded to 64 bytes: not the pitch the services would choose.
  const int pitch = (width * bytesPerPixel + 63) & ~63;
  // Adding 63 and clearing the low six bits rounds up to a multiple of 64: 100 pixels of 2 bytes
  // are 200, 263 after the addition, and 256 as the pitch.
  for (int i = 0; i < count; ++i) {
    // The trailing parentheses zero the block, as the hook promises, and nothrow turns a failed
    // allocation into a null to test for.
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * height]());
    // Frames made before the failure stay owned by the list, and the count returned covers just
    // those.
    if (memory == nullptr) return i;
    frames[i] = ShownFrame{memory.get(), pitch};
    // Moving the owner does not move the pixels, so the pointer handed out above stays valid even
    // when the vector grows.
    shownBlocks().push_back(ShownBlock{&device, std::move(memory)});
  }
  return count;
}

void releaseShownFrames(DisplayDevice& device) {
  auto& blocks = shownBlocks();
  blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [&](const ShownBlock& b) { return b.device == &device; }),
               blocks.end());
}

// Nothing else reads the frames here, so there is no wait; the call is just recorded. The pointer
// is kept as an address to compare.
void awaitWritable(DisplayDevice& /*device*/, const uint8_t* pixels) {
  ++state.awaits;
  state.lastAwaited = pixels;
}

bool presentCopyBySwap() { return state.copyBySwap; }

}  // namespace display_backend

namespace headless {

// Queued failures, the lost-for-good switch and the budget all return to their defaults, but live
// devices and their surfaces are untouched.
void resetDisplay() {
  state = HeadlessState{};
  displayStats() = DisplayStats{};
  text::simulateMissingFont(false);
}

void setSixteenBitFormat(SixteenBitFormat format) { state.sixteenBit = format; }

void setVideoMemoryBudget(int64_t bytes) { state.budget = bytes; }

// Looks at the last device in the live list alone, and gives 0 when there is none.
int64_t videoMemoryInUse() {
  const DisplayDevice* device = newestDevice();
  return device == nullptr ? 0 : device->videoBytesInUse;
}

void loseAllSurfaces() { loseAllDisplaySurfaces(); }

void setSurfacesLostForGood(bool on) { state.lostForGood = on; }

// Calls add up: queuing "lock" twice makes the next two locks fail. A null or unknown name queues
// nothing and returns false.
bool failNext(const char* operation) {
  if (operation == nullptr) return false;
  for (const OperationName& entry : kOperationNames) {
    if (std::strcmp(entry.name, operation) == 0) {
      ++state.pendingFailures[static_cast<size_t>(entry.operation)];
      return true;
    }
  }
  return false;
}

// Drops queued failures only; surfaces set as lost for good stay so.
void clearFailures() { state.pendingFailures.fill(0); }

// Searches from the end of the live list for a device that has a primary, and gives an empty frame
// if none does. The pixels are the surface's own memory, not a copy, so they must not be used
// after that memory is released.
PresentedFrame presentedFrame() {
  auto& devices = liveDisplayDevices();
  for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
    const DisplaySurface* primary = (*it)->primary;
    if (primary == nullptr) continue;
    PresentedFrame frame;
    frame.pixels = primary->pixels;
    frame.width = primary->width;
    frame.height = primary->height;
    frame.pitch = primary->pitch;
    frame.bitsPerPixel = primary->bytesPerPixel * 8;
    return frame;
  }
  return PresentedFrame{};
}

uint64_t copyPresentCount() { return displayStats().copiesToPrimary; }
uint64_t flipCount() { return displayStats().flips; }
uint64_t lockCount() { return displayStats().locks; }
uint64_t fillCount() { return displayStats().fills; }
uint64_t blitCount() { return displayStats().blits; }
bool lastPresentWasFlip() { return displayStats().lastPresentWasFlip; }
bool lastFlipWaitedForRetrace() { return state.lastFlipWaited; }

// Counts for flip chains made from now on; existing chains keep the frames they have.
void setShownFrames(int count) { state.shownFrames = count; }
void setPresentCopyBySwap(bool on) { state.copyBySwap = on; }
uint64_t copyBySwapCount() { return displayStats().copiesBySwap; }
uint64_t awaitWritableCount() { return state.awaits; }
const uint8_t* lastAwaitedFrame() { return state.lastAwaited; }

void setTextFontMissing(bool missing) { text::simulateMissingFont(missing); }
const char* textFontPath() { return text::defaultFontPath(); }

}  // namespace headless
}  // namespace platform
