// XShm images on a connection of our own, each put with a completion event;
// an image is written again only after the server said it is done with it.
// The attach and the first put of each image are checked with a round trip
// under an error trap of our own, since the program-wide handler swallows
// every error; errors that come later, from puts in flight, are counted by
// that handler and end this output at the next frame. The frame images'
// memory is the program's until the flip chain drawn into it gives it up:
// closing the connection only detaches it from the server.
#include "lib/platform/sdl/x11_shm_output.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "lib/platform/i_slices.h"
#include "lib/platform/sdl/frame_view.h"
#include "lib/platform/sdl/nearest_scale.h"
#include "lib/platform/sdl/picture_fit.h"
#include "lib/platform/sdl/scale_filter.h"
#include "lib/platform/sdl/x11_watch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::sdl {

struct X11ShmOutput::Buffer {
  XImage* image = nullptr;      // on the open connection; none once closed
  XShmSegmentInfo segment{};    // its shmaddr stays ours until the memory is given up
  SDL_Surface* view = nullptr;  // a picture image's memory as a surface, for stretching into it
  int width = 0;
  int height = 0;
  bool inFlight = false;
  bool checked = false;         // a put of it went through a round trip
};

namespace {

Display* displayOf(void* connection) { return static_cast<Display*>(connection); }

// The errors of one round trip, taken from the program-wide handler while it
// lasts. A missing window still goes to that handler, which marks the window
// lost: that is no fault of the shared memory.
int trappedErrors = 0;
XErrorHandler programHandler = nullptr;

int trapError(Display* display, XErrorEvent* error) {
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && programHandler != nullptr) {
    return programHandler(display, error);
  }
  ++trappedErrors;
  return 0;
}

// True when every request sent so far on the connection succeeded.
bool syncedWithoutError(Display* display) {
  trappedErrors = 0;
  programHandler = XSetErrorHandler(&trapError);
  XSync(display, False);
  XSetErrorHandler(programHandler);
  programHandler = nullptr;
  return trappedErrors == 0;
}


// Copies a frame into an image the X server reads from another core: with
// streaming stores where the processor has them, so that the copy does not
// first pull the image into this core's caches.
void copyForTheServer(uint8_t* to, const uint8_t* from, size_t bytes) {
#if defined(__SSE2__)
  // Both ends 16-byte aligned (heap and shared-memory blocks are).
  if ((reinterpret_cast<uintptr_t>(to) | reinterpret_cast<uintptr_t>(from)) % 16 == 0) {
    const size_t blocks = bytes / 64;
    auto* out = reinterpret_cast<__m128i*>(to);
    const auto* in = reinterpret_cast<const __m128i*>(from);
    for (size_t i = 0; i < blocks; ++i, out += 4, in += 4) {
      const __m128i a = _mm_load_si128(in);
      const __m128i b = _mm_load_si128(in + 1);
      const __m128i c = _mm_load_si128(in + 2);
      const __m128i d = _mm_load_si128(in + 3);
      _mm_stream_si128(out, a);
      _mm_stream_si128(out + 1, b);
      _mm_stream_si128(out + 2, c);
      _mm_stream_si128(out + 3, d);
    }
    _mm_sfence();
    std::memcpy(to + blocks * 64, from + blocks * 64, bytes - blocks * 64);
    return;
  }
#endif
  std::memcpy(to, from, bytes);
}

// Whether doubleRowsForTheServer can take this layout; the caller
// stretches otherwise.
bool canDouble(const uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int width) {
#if defined(__SSE2__)
  return width % 4 == 0 && ((reinterpret_cast<uintptr_t>(to) | reinterpret_cast<uintptr_t>(from)) % 16) == 0 &&
         toPitch % 16 == 0 && fromPitch % 16 == 0;
#else
  (void)to;
  (void)toPitch;
  (void)from;
  (void)fromPitch;
  (void)width;
  return false;
#endif
}

// Doubles source rows [firstRow, endRow) of a frame in both directions into
// the image (640 x 480 on a 1280 x 960 picture), with streaming stores.
void doubleRowsForTheServer(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int width, int firstRow,
                            int endRow) {
#if defined(__SSE2__)
  for (int y = firstRow; y < endRow; ++y) {
    const auto* in = reinterpret_cast<const __m128i*>(from + static_cast<size_t>(y) * fromPitch);
    auto* upper = reinterpret_cast<__m128i*>(to + static_cast<size_t>(2 * y) * toPitch);
    auto* lower = reinterpret_cast<__m128i*>(to + static_cast<size_t>(2 * y + 1) * toPitch);
    for (int x = 0; x < width / 4; ++x) {
      // Four pixels a b c d become a a b b and c c d d.
      const __m128i four = _mm_load_si128(in + x);
      const __m128i left = _mm_unpacklo_epi32(four, four);
      const __m128i right = _mm_unpackhi_epi32(four, four);
      _mm_stream_si128(upper + 2 * x, left);
      _mm_stream_si128(upper + 2 * x + 1, right);
      _mm_stream_si128(lower + 2 * x, left);
      _mm_stream_si128(lower + 2 * x + 1, right);
    }
  }
  _mm_sfence();
#else
  (void)to;
  (void)toPitch;
  (void)from;
  (void)fromPitch;
  (void)width;
  (void)firstRow;
  (void)endRow;
#endif
}

// Rows of a frame copied or enlarged into a picture image, in slices of at
// least this many target rows.
constexpr int kSliceRows = 16;

}  // namespace

X11ShmOutput::X11ShmOutput() : buffers(std::make_unique<Buffer[]>(2 + kMaxShownFrames)) {}

X11ShmOutput::~X11ShmOutput() {
  close();
  releaseFrames();
}

bool X11ShmOutput::open(SDL_Window* window) {
  close();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (display == nullptr) return false;
  XWindowAttributes attributes{};
  if (!XShmQueryExtension(display) || XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 ||
      attributes.depth != 24 || attributes.visual->red_mask != 0xFF0000 || attributes.visual->green_mask != 0xFF00 ||
      attributes.visual->blue_mask != 0xFF) {
    XCloseDisplay(display);
    return false;
  }
  sdlWindow = window;
  connection = display;
  windowId = info.info.x11.window;
  visual = attributes.visual;
  depth = attributes.depth;
  completionEvent = XShmGetEventBase(display) + ShmCompletion;
  gc = XCreateGC(display, windowId, 0, nullptr);
  countX11ErrorsOf(display);
  return true;
}

bool X11ShmOutput::makeImage(Buffer& buffer, int width, int height) {
  Display* display = displayOf(connection);
  buffer.width = width;
  buffer.height = height;
  buffer.image = XShmCreateImage(display, static_cast<Visual*>(visual), depth, ZPixmap, nullptr, &buffer.segment,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (buffer.image == nullptr) return false;
  if (buffer.image->bits_per_pixel != 32) return false;
  const size_t bytes = static_cast<size_t>(buffer.image->bytes_per_line) * height;
  buffer.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (buffer.segment.shmid < 0) return false;
  buffer.segment.shmaddr = buffer.image->data = static_cast<char*>(shmat(buffer.segment.shmid, nullptr, 0));
  // Marked for removal at once: it goes when both sides have let go.
  shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
  if (buffer.segment.shmaddr == reinterpret_cast<char*>(-1)) {
    buffer.segment.shmaddr = nullptr;
    return false;
  }
  buffer.segment.readOnly = True;
  // Only queued: whether the server could attach the segment shows in the
  // caller's round trip.
  return XShmAttach(display, &buffer.segment) != 0;
}

void X11ShmOutput::detachImage(Buffer& buffer) {
  if (buffer.image == nullptr) return;
  if (connection != nullptr && buffer.segment.shmaddr != nullptr) {
    // A segment the server never attached answers the detach with an
    // error, which the trap takes.
    Display* display = displayOf(connection);
    XShmDetach(display, &buffer.segment);
    syncedWithoutError(display);
  }
  buffer.image->data = nullptr;
  XDestroyImage(buffer.image);
  buffer.image = nullptr;
  buffer.inFlight = false;
  buffer.checked = false;
}

namespace {

void giveUpMemory(XShmSegmentInfo& segment) {
  if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
  segment = XShmSegmentInfo{};
}

}  // namespace

void X11ShmOutput::freePictures() {
  if (connection == nullptr) return;
  for (int i = 0; i < 2; ++i) waitFor(buffers[i]);
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = buffers[i];
    if (buffer.view != nullptr) SDL_FreeSurface(buffer.view);
    detachImage(buffer);
    giveUpMemory(buffer.segment);
    buffer = Buffer{};
  }
  picturesMade = false;
}

bool X11ShmOutput::makePictures(int width, int height) {
  freePictures();
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = buffers[i];
    if (!makeImage(buffer, width, height)) return false;
    buffer.view = SDL_CreateRGBSurfaceWithFormatFrom(buffer.image->data, width, height, 32, buffer.image->bytes_per_line,
                                                     SDL_PIXELFORMAT_XRGB8888);
    if (buffer.view == nullptr) return false;
  }
  return syncedWithoutError(displayOf(connection));
}

int X11ShmOutput::makeFrames(int width, int height, ShownFrame* frames, int most) {
  releaseFrames();
  if (connection == nullptr || width <= 0 || height <= 0) return 0;
  const int count = std::min(most, kMaxShownFrames);
  bool made = true;
  for (int i = 0; i < count && made; ++i) made = makeImage(buffers[2 + i], width, height);
  if (!made || !syncedWithoutError(displayOf(connection))) {
    releaseFrames();
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    const Buffer& frame = buffers[2 + i];
    frames[i] = ShownFrame{reinterpret_cast<uint8_t*>(frame.image->data), frame.image->bytes_per_line};
  }
  return count;
}

void X11ShmOutput::detachFrames() {
  for (int i = 2; i < 2 + kMaxShownFrames; ++i) {
    waitFor(buffers[i]);
    detachImage(buffers[i]);
  }
}

void X11ShmOutput::releaseFrames() {
  detachFrames();
  for (int i = 2; i < 2 + kMaxShownFrames; ++i) {
    giveUpMemory(buffers[i].segment);
    buffers[i] = Buffer{};
  }
}

void X11ShmOutput::awaitWritable(const uint8_t* pixels) {
  for (int i = 2; i < 2 + kMaxShownFrames; ++i) {
    if (buffers[i].segment.shmaddr == reinterpret_cast<const char*>(pixels)) waitFor(buffers[i]);
  }
}

void X11ShmOutput::waitFor(Buffer& buffer) {
  if (connection == nullptr) {
    buffer.inFlight = false;
    return;
  }
  Display* display = displayOf(connection);
  // A put onto a window that another client destroyed answers with an error
  // instead of its completion, so the wait never blocks without looking: the
  // errors that arrive meanwhile go through the program's handler, which
  // marks the window lost. A server that says nothing for a second is not
  // waited for either.
  int quietTenths = 0;
  const int count = 2 + kMaxShownFrames;
  while (buffer.inFlight) {
    if (XPending(display) == 0) {
      pollfd readable{ConnectionNumber(display), POLLIN, 0};
      const bool news = poll(&readable, 1, 100) > 0;
      quietTenths = news ? 0 : quietTenths + 1;
      // An error (a refused put) means no completion will come either.
      if (x11WindowIdLost(windowId) || quietTenths >= 10 || x11CountedErrors() != 0) {
        for (int i = 0; i < count; ++i) buffers[i].inFlight = false;
        return;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != completionEvent) continue;
    const auto* done = reinterpret_cast<const XShmCompletionEvent*>(&event);
    for (int i = 0; i < count; ++i) {
      if (buffers[i].image != nullptr && buffers[i].segment.shmseg == done->shmseg) buffers[i].inFlight = false;
    }
  }
}

X11ShmOutput::Buffer* X11ShmOutput::frameHolding(const uint8_t* pixels, int pitch, int width, int height) {
  for (int i = 2; i < 2 + kMaxShownFrames; ++i) {
    Buffer& frame = buffers[i];
    if (frame.image != nullptr && reinterpret_cast<const uint8_t*>(frame.image->data) == pixels &&
        frame.image->bytes_per_line == pitch && frame.width == width && frame.height == height) {
      return &frame;
    }
  }
  return nullptr;
}

bool X11ShmOutput::put(Buffer& buffer, int width, int height) {
  Display* display = displayOf(connection);
  XShmPutImage(display, windowId, static_cast<GC>(gc), buffer.image, 0, 0, picture.x, picture.y,
               static_cast<unsigned>(width), static_cast<unsigned>(height), True);
  buffer.inFlight = true;
  if (!buffer.checked) {
    // One round trip for the first put of each image: a server that
    // attached the segment but cannot read it refuses the put.
    buffer.checked = true;
    return syncedWithoutError(display);
  }
  XFlush(display);
  return true;
}

bool X11ShmOutput::present(const uint8_t* pixels, int pitch, int width, int height) {
  if (connection == nullptr) return false;
  // An error on this connection since the last frame: a put was refused.
  if (x11CountedErrors() != 0) return false;
  Display* display = displayOf(connection);
  // SDL keeps the window's size from its events: no round trip.
  int targetWidth = 0;
  int targetHeight = 0;
  SDL_GetWindowSize(sdlWindow, &targetWidth, &targetHeight);
  if (targetWidth <= 0 || targetHeight <= 0) return true;
  const SDL_Rect wanted = fittedPicture(width, height, targetWidth, targetHeight);
  // A window too narrow or too low for one row of the picture shows none.
  if (wanted.w <= 0 || wanted.h <= 0) return true;
  if (std::memcmp(&wanted, &picture, sizeof wanted) != 0) {
    picture = wanted;
    picturesMade = false;
    XSetForeground(display, static_cast<GC>(gc), 0);
    XFillRectangle(display, windowId, static_cast<GC>(gc), 0, 0, static_cast<unsigned>(targetWidth),
                   static_cast<unsigned>(targetHeight));
  }
  const bool oneToOne = picture.w == width && picture.h == height;
  // Drawn into a frame the server reads: shown as it is.
  if (Buffer* frame = oneToOne ? frameHolding(pixels, pitch, width, height) : nullptr) return put(*frame, width, height);

  if (!picturesMade) {
    if (!makePictures(picture.w, picture.h)) return false;
    picturesMade = true;
  }
  Buffer& buffer = buffers[nextPicture];
  waitFor(buffer);
  auto* out = reinterpret_cast<uint8_t*>(buffer.image->data);
  const int outPitch = buffer.image->bytes_per_line;
  if (oneToOne) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    runSlices(height, kSliceRows, [&](int first, int end) {
      if (pitch == outPitch && static_cast<size_t>(pitch) == rowBytes) {
        copyForTheServer(out + static_cast<size_t>(first) * outPitch, pixels + static_cast<size_t>(first) * pitch,
                         rowBytes * static_cast<size_t>(end - first));
        return;
      }
      for (int y = first; y < end; ++y) {
        std::memcpy(out + static_cast<size_t>(y) * outPitch, pixels + static_cast<size_t>(y) * pitch, rowBytes);
      }
    });
  } else if (picture.w == 2 * width && picture.h == 2 * height && canDouble(out, outPitch, pixels, pitch, width)) {
    runSlices(height, kSliceRows / 2, [&](int first, int end) {
      doubleRowsForTheServer(out, outPitch, pixels, pitch, width, first, end);
    });
  } else if (scaleFilterFor(picture.w, picture.h, width, height) == ScaleFilter::kNearest) {
    const ScaledPicture scaled{pixels, pitch, width, height, out, outPitch, picture.w, picture.h};
    runSlices(picture.h, kSliceRows, [&](int first, int end) { scaleNearestRows(scaled, first, end); });
  } else {
    SDL_Surface* frame = frameViewOf(frameView, pixels, width, height, pitch);
    if (frame == nullptr) return true;
    scaleFrameInto(frame, buffer.view, SDL_Rect{0, 0, picture.w, picture.h});
  }
  if (!put(buffer, picture.w, picture.h)) return false;
  nextPicture = 1 - nextPicture;
  return true;
}

void X11ShmOutput::close() {
  if (connection == nullptr) return;
  freePictures();
  // The frames' memory stays: a flip chain may still draw into it.
  detachFrames();
  countX11ErrorsOf(nullptr);
  if (frameView != nullptr) SDL_FreeSurface(frameView);
  frameView = nullptr;
  XFreeGC(displayOf(connection), static_cast<GC>(gc));
  XCloseDisplay(displayOf(connection));
  connection = nullptr;
  gc = nullptr;
  picture = SDL_Rect{0, 0, 0, 0};
  nextPicture = 0;
  picturesMade = false;
  sdlWindow = nullptr;
}

}  // namespace platform::sdl
