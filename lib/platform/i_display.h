// Display services of the platform seam: a display object, display modes,
// surfaces in video, system or user memory, lock, colour fill, clipped copies
// with a source colour key, flip, device contexts with text output, pixel
// format queries and restore of lost surfaces.
//
// Every operation answers with a DisplayResult; 0 is success. Surfaces are
// plain memory in both back ends: the SDL back end shows the visible surface
// in its window at each present (a copy onto the primary or a flip), on X11
// from the very memory a flip chain is drawn in; the headless back end keeps
// it for inspection (headless/headless_display.h).
#pragma once

#include <cstdint>

#include "lib/platform/i_types.h"

namespace platform {

// Result codes of the display services. Callers tell apart only
// kSurfaceLost and kOutOfVideoMemory; everything non-zero is a failure.
enum DisplayResult : int32_t {
  kDisplayOk = 0,
  kSurfaceLost = 1,
  kOutOfVideoMemory = 2,
  kInvalidRect = 3,
  kDisplayFailed = 4,
};

// Description of a pixel format: 32 bytes, as the library keeps it.
struct PixelFormatDesc {
  uint32_t size = 32;
  uint32_t flags = 0;
  uint32_t fourCC = 0;
  uint32_t rgbBitCount = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
};
static_assert(sizeof(PixelFormatDesc) == 32);

// Bits of PixelFormatDesc::flags.
enum : uint32_t {
  kPixelFormatRgb = 0x40,          // the masks describe direct colour
  kPixelFormatAlphaPixels = 0x01,  // alphaMask holds an alpha channel
  kPixelFormatPalette8 = 0x20,     // 8-bit palette indices, no masks
};

class DisplayDevice;   // the display object (one per screen)
class DisplaySurface;  // one surface of a display device
class Direct3D;        // 3D interface; never granted by these services
struct DeviceContext;  // text output onto a surface
struct Font;           // a font for text output; none selects the default

// Where a surface's memory lives. Video memory is a budget that can run out
// (kOutOfVideoMemory); system memory is allocated by the services; user
// memory is the caller's own buffer, which must outlive the surface.
enum class SurfaceMemory { kVideo, kSystem, kUser };

// What createSurface is asked for.
struct SurfaceRequest {
  int width = 0;   // ignored for the primary surface (it takes the display mode's size)
  int height = 0;
  SurfaceMemory memory = SurfaceMemory::kVideo;
  bool primary = false;       // the visible surface of the display mode
  int backBufferCount = 0;    // primary only: 1 makes a flip chain with one back buffer
  bool texture = false;       // a texture (optionally with MIP levels)
  int mipCount = 0;           // texture only: levels below the top one
  bool renderTarget3D = false;
  // Texture only: the pixel format of the surface; none takes the display's.
  const PixelFormatDesc* pixelFormat = nullptr;
  // User memory only: the buffer and the bytes from one row to the next.
  uint8_t* userPixels = nullptr;
  int userPitch = 0;
};

// A rectangle in pixels; right and bottom exclusive.
struct DisplayRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// --- display object ---------------------------------------------------------

// Creates the display object for a driver; none means the default display.
DisplayResult createDisplayDevice(const char* driver, DisplayDevice** device);
// Gives up the caller's reference. Surfaces still alive keep the device's
// state until they are released too.
void releaseDisplayDevice(DisplayDevice* device);
// Exclusive full-screen access for the window.
DisplayResult setCooperativeLevel(DisplayDevice* device, WindowHandle window);
// Width x height x bitsPerPixel. Never changes the real desktop mode: the
// mode gives the size and format of the primary surface.
DisplayResult setDisplayMode(DisplayDevice* device, int width, int height, int bitsPerPixel);
// Back to the desktop; the mode's primary surface should be gone by now.
void restoreDisplayMode(DisplayDevice* device);
DisplayResult createSurface(DisplayDevice* device, const SurfaceRequest& request,
                            DisplaySurface** surface);
// Makes every lost surface of the device usable again (contents undefined).
DisplayResult restoreAllSurfaces(DisplayDevice* device);
// The 3D interface. These services have none: always a failure.
DisplayResult queryDirect3D(DisplayDevice* device, Direct3D** direct3D);
void releaseDirect3D(Direct3D* direct3D);

// --- surfaces ---------------------------------------------------------------

// Gives up the surface. A flip chain's back buffer goes with its primary
// surface; releasing the back buffer by itself does nothing.
void releaseSurface(DisplaySurface* surface);
// The memory of the whole surface. The pointer stays valid until unlock.
DisplayResult lockSurface(DisplaySurface* surface, uint8_t** pixels, int* pitch);
DisplayResult unlockSurface(DisplaySurface* surface);
// The raw pixel value in every pixel of the surface.
DisplayResult fillSurface(DisplaySurface* surface, uint32_t pixelValue);
// 1:1 copy of source's rectangle to (x, y) of destination. The rectangle
// must be non-empty and lie inside the source, and its image inside the
// destination; otherwise kInvalidRect and nothing is copied. With
// sourceColorKey, source pixels inside the source's key range are skipped.
// Both surfaces must have the same bits per pixel. A copy of a flip chain's
// whole back buffer onto its primary (a present by copy) may instead show
// the back buffer's memory as a flip does, without waiting for the retrace,
// where the back end says nothing reads the old frame or shows frames from
// memory of its own: the back buffer then holds an older frame, which the
// next frame covers.
DisplayResult copyRect(DisplaySurface* destination, int x, int y, DisplaySurface* source,
                       const DisplayRect& rect, bool sourceColorKey);
// The same copy made a band of rows at a time, each band by the thread that
// has just drawn those rows of the destination (the help panel over the
// view, composed by the threads drawing the view), so that no copy of the
// whole is left for one thread once they are done. beginRowsCopy checks the
// copy as copyRect would and gives the result copyRect would give a copy it
// refuses, copying nothing; it refuses a copy onto a primary surface or
// within one surface too (kInvalidRect). copyRowsOf copies the part that
// falls in destination rows [begin, end): from any thread, calls for
// disjoint rows at the same time, while nothing else writes either surface.
// endRowsCopy counts the copy once the rows are done and tells the
// destination that they were written (knownZeroRows). The pixels are those
// copyRect writes.
struct RowsCopy {
  DisplaySurface* destination = nullptr;
  const DisplaySurface* source = nullptr;
  int x = 0;
  int y = 0;
  DisplayRect rect{};
  bool keyed = false;
};
DisplayResult beginRowsCopy(DisplaySurface* destination, int x, int y, DisplaySurface* source,
                            const DisplayRect& rect, bool sourceColorKey, RowsCopy* copy);
void copyRowsOf(const RowsCopy& copy, int begin, int end);
void endRowsCopy(const RowsCopy& copy);
// Shows the flip chain's back buffer: the two swap their memory (or, where
// the back end shows frames from memory of its own, the chain turns through
// up to three frames, and the back buffer gets the one read longest ago).
DisplayResult flipSurface(DisplaySurface* primary, bool waitForRetrace);
// The back buffer of a flip chain. It belongs to the chain: no reference is
// added, and it lives exactly as long as the primary surface.
DisplayResult getAttachedBackBuffer(DisplaySurface* primary, DisplaySurface** backBuffer);
// Source colour key: copies with sourceColorKey skip pixel values in [low, high].
DisplayResult setSourceColorKey(DisplaySurface* surface, uint32_t low, uint32_t high);
DisplayResult getSurfacePixelFormat(DisplaySurface* surface, PixelFormatDesc* format);
// Makes a lost surface usable again (contents undefined).
DisplayResult restoreSurface(DisplaySurface* surface);

// Rows [top, bottom) of a surface known to hold 0 in every pixel, so that a
// pass that must leave them 0 can skip them. Whoever fills rows with 0 says
// so (setKnownZeroRows; a fill of the whole surface with 0 counts too); every
// write that reaches into the range cuts it down to the larger part left
// (a lock: the whole surface; a fill with another value; a copy or text onto
// it), a flip carries it with the memory, and a lost surface has none.
// Surfaces on the caller's memory, which it may write without a lock, never
// have one.
struct ZeroRows {
  int top = 0;
  int bottom = 0;
  bool holds(int row) const { return row >= top && row < bottom; }
};
ZeroRows knownZeroRows(const DisplaySurface* surface);
void setKnownZeroRows(DisplaySurface* surface, int top, int bottom);

// --- device contexts and text -----------------------------------------------

// A context drawing onto the surface, until releaseDeviceContext. One at a time.
DisplayResult getDeviceContext(DisplaySurface* surface, DeviceContext** context);
DisplayResult releaseDeviceContext(DisplaySurface* surface, DeviceContext* context);
// Transparent: text leaves the background untouched (the default is an
// opaque white box behind the text).
void setBackgroundTransparent(DeviceContext* context, bool transparent);
// A colour value 0x00BBGGRR; the default is black.
void setTextColor(DeviceContext* context, uint32_t colorRef);
// None selects the default font (the look of the system's GUI font).
void selectFont(DeviceContext* context, Font* font);
// Text drawn larger: every pixel of a glyph becomes scale x scale pixels
// (1, the default, draws the font as it is; values below 1 count as 1).
void setTextScale(DeviceContext* context, int scale);
// Windows-1251 bytes with their top-left at (x, y), clipped to the surface.
// False when no font could be opened (reported once on stderr) or the
// context is gone; nothing is drawn then.
bool textOut(DeviceContext* context, int x, int y, const char* bytes, int length);
// How far the default font's pen moves over these Windows-1251 bytes, and
// the height of its line, in pixels at scale 1; 0 when no font could be
// opened.
int textAdvance(const char* bytes, int length);
int textLineHeight();

}  // namespace platform
