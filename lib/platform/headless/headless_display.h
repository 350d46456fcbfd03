// Controls of the headless display services, for tests, tools and the
// benchmark: the format of 16-bit modes, the video-memory budget, injected
// faults and lost surfaces, and the last presented frame with counts that
// tell presents by copy from flips.
#pragma once

#include <cstdint>

namespace platform::headless {

// Back to the defaults: 16-bit modes are 5-6-5, the video-memory budget is
// unlimited, no fault is pending, no surface is lost, every count is 0.
void resetDisplay();

// A 16-bit display mode is 5-6-5 or 5-5-5; 32-bit modes are always 8-8-8.
// Modes of any other depth fail.
enum class SixteenBitFormat { k565, k555 };
void setSixteenBitFormat(SixteenBitFormat format);

// Bytes all video-memory surfaces of one display object (its primary and
// back buffer included) may take together; beyond it creation answers
// kOutOfVideoMemory. Negative means unlimited (the default).
void setVideoMemoryBudget(int64_t bytes);
// Video-memory bytes the newest display object holds now.
int64_t videoMemoryInUse();

// Every existing surface is lost until it is restored.
void loseAllSurfaces();
// While on, every surface operation answers kSurfaceLost and restores fail,
// so the single retry after a restore meets a second loss.
void setSurfacesLostForGood(bool on);

// The next call of the named operation fails with kDisplayFailed (calls
// add up: naming it twice fails the next two). Names: "createDevice",
// "setCooperativeLevel", "setDisplayMode", "createSurface" (any surface),
// "createPrimarySurface", "getAttachedSurface", "lock", "unlock", "fill"
// (also "clear"), "blit", "flip", "setColorKey", "getDC", "releaseDC",
// "getPixelFormat", "restore", "restoreAll". False for an unknown name.
bool failNext(const char* operation);
void clearFailures();

// The visible surface of the newest display object that has one, as the
// last present left it; pixels is null when there is none. Valid until the
// next display call.
struct PresentedFrame {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int bitsPerPixel = 0;
};
PresentedFrame presentedFrame();

// Counts since the last reset.
uint64_t copyPresentCount();  // copies onto a primary surface
uint64_t flipCount();
uint64_t lockCount();         // platform locks that succeeded
uint64_t fillCount();
uint64_t blitCount();         // copies that succeeded, onto any surface
bool lastPresentWasFlip();
bool lastFlipWaitedForRetrace();

// A back end that shows frames from memory of its own, as the SDL one does
// on X11: each new flip chain gets this many frames (0, the default: none,
// and its surfaces have memory of their own; at most 3) with rows padded to
// 64 bytes, and turns through them at each present. Before the back buffer
// is written again the services wait until the display is done reading its
// frame; here the waits are counted.
void setShownFrames(int count);
// A present by copy of a whole back buffer swaps memory, as a flip does,
// instead of copying (off by default: a copy leaves the back buffer as it
// was).
void setPresentCopyBySwap(bool on);
uint64_t copyBySwapCount();      // presents by copy that swapped memory
uint64_t awaitWritableCount();   // waits for a shown frame to be writable
const uint8_t* lastAwaitedFrame();

// Text output: pretend no font can be found (textOut then draws nothing and
// fails), or look for the font again. resetDisplay switches the pretence off.
void setTextFontMissing(bool missing);
// The font file text output uses, or "" when there is none.
const char* textFontPath();

}  // namespace platform::headless
