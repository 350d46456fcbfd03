// Two XShm images on a connection of our own, each put with a completion
// event; an image is written again only after the server said it is done
// with it. The attach and the first put onto new images are checked with a
// round trip under an error trap of our own, since the program-wide handler
// swallows every error; errors that come later, from puts in flight, are
// counted by that handler and end this output at the next frame.
#include "lib/platform/sdl/x11_shm_output.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "lib/platform/sdl/frame_view.h"
#include "lib/platform/sdl/picture_fit.h"
#include "lib/platform/sdl/x11_watch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::sdl {

struct X11ShmOutput::Buffer {
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  SDL_Surface* view = nullptr;  // the image's memory as a surface, for stretching into it
  bool inFlight = false;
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

// Doubles a frame in both directions into the image (640 x 480 on a
// 1280 x 960 picture), with streaming stores where the processor has them.
// False when the layout does not allow it; the caller stretches then.
bool doubleForTheServer(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int width, int height) {
#if defined(__SSE2__)
  if (width % 4 != 0 || ((reinterpret_cast<uintptr_t>(to) | reinterpret_cast<uintptr_t>(from)) % 16) != 0 ||
      toPitch % 16 != 0 || fromPitch % 16 != 0) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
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
  return true;
#else
  (void)to;
  (void)toPitch;
  (void)from;
  (void)fromPitch;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace

X11ShmOutput::X11ShmOutput() = default;

X11ShmOutput::~X11ShmOutput() { close(); }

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
  buffers = std::make_unique<Buffer[]>(2);
  countX11ErrorsOf(display);
  return true;
}

void X11ShmOutput::freeBuffers() {
  if (buffers == nullptr) return;
  Display* display = displayOf(connection);
  for (int i = 0; i < 2; ++i) waitFor(buffers[i]);
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = buffers[i];
    if (buffer.image == nullptr) continue;
    if (buffer.view != nullptr) SDL_FreeSurface(buffer.view);
    if (buffer.segment.shmaddr != nullptr && buffer.segment.shmaddr != reinterpret_cast<char*>(-1)) {
      // A segment the server never attached answers the detach with an
      // error, which the trap takes.
      XShmDetach(display, &buffer.segment);
      syncedWithoutError(display);
      shmdt(buffer.segment.shmaddr);
    }
    buffer.image->data = nullptr;
    XDestroyImage(buffer.image);
    buffer = Buffer{};
  }
}

bool X11ShmOutput::makeBuffers(int width, int height) {
  freeBuffers();
  Display* display = displayOf(connection);
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = buffers[i];
    buffer.image = XShmCreateImage(display, static_cast<Visual*>(visual), depth, ZPixmap, nullptr, &buffer.segment,
                                   width, height);
    if (buffer.image == nullptr || buffer.image->bits_per_pixel != 32) return false;
    const size_t bytes = static_cast<size_t>(buffer.image->bytes_per_line) * height;
    buffer.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (buffer.segment.shmid < 0) return false;
    buffer.segment.shmaddr = buffer.image->data = static_cast<char*>(shmat(buffer.segment.shmid, nullptr, 0));
    // Marked for removal at once: it goes when both sides have let go.
    shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
    if (buffer.segment.shmaddr == reinterpret_cast<char*>(-1)) return false;
    buffer.segment.readOnly = True;
    if (!XShmAttach(display, &buffer.segment)) return false;
    buffer.view = SDL_CreateRGBSurfaceWithFormatFrom(buffer.image->data, width, height, 32, buffer.image->bytes_per_line,
                                                     SDL_PIXELFORMAT_XRGB8888);
    if (buffer.view == nullptr) return false;
  }
  // XShmAttach only queues the request: whether the server could attach
  // the segments shows in the round trip.
  if (!syncedWithoutError(display)) return false;
  firstPut = true;
  return true;
}

void X11ShmOutput::waitFor(Buffer& buffer) {
  Display* display = displayOf(connection);
  // A put onto a window that another client destroyed answers with an error
  // instead of its completion, so the wait never blocks without looking: the
  // errors that arrive meanwhile go through the program's handler, which
  // marks the window lost. A server that says nothing for a second is not
  // waited for either.
  int quietTenths = 0;
  while (buffer.inFlight) {
    if (XPending(display) == 0) {
      pollfd readable{ConnectionNumber(display), POLLIN, 0};
      const bool news = poll(&readable, 1, 100) > 0;
      quietTenths = news ? 0 : quietTenths + 1;
      // An error (a refused put) means no completion will come either.
      if (x11WindowIdLost(windowId) || quietTenths >= 10 || x11CountedErrors() != 0) {
        for (int i = 0; i < 2; ++i) buffers[i].inFlight = false;
        return;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != completionEvent) continue;
    const auto* done = reinterpret_cast<const XShmCompletionEvent*>(&event);
    for (int i = 0; i < 2; ++i) {
      if (buffers[i].image != nullptr && buffers[i].segment.shmseg == done->shmseg) buffers[i].inFlight = false;
    }
  }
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
  if (std::memcmp(&wanted, &picture, sizeof wanted) != 0 || buffers[0].image == nullptr) {
    if (!makeBuffers(wanted.w, wanted.h)) return false;
    picture = wanted;
    XSetForeground(display, static_cast<GC>(gc), 0);
    XFillRectangle(display, windowId, static_cast<GC>(gc), 0, 0, targetWidth, targetHeight);
  }
  Buffer& buffer = buffers[nextBuffer];
  waitFor(buffer);
  auto* out = reinterpret_cast<uint8_t*>(buffer.image->data);
  const int outPitch = buffer.image->bytes_per_line;
  if (picture.w == width && picture.h == height && pitch == outPitch && pitch == width * 4) {
    copyForTheServer(out, pixels, static_cast<size_t>(pitch) * height);
  } else if (picture.w == width && picture.h == height) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(out + static_cast<size_t>(y) * outPitch, pixels + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(width) * 4);
    }
  } else if (picture.w != 2 * width || picture.h != 2 * height ||
             !doubleForTheServer(out, outPitch, pixels, pitch, width, height)) {
    SDL_Surface* frame = frameViewOf(frameView, pixels, width, height, pitch);
    if (frame == nullptr) return true;
    scaleFrameInto(frame, buffer.view, SDL_Rect{0, 0, picture.w, picture.h});
  }
  XShmPutImage(display, windowId, static_cast<GC>(gc), buffer.image, 0, 0, picture.x, picture.y,
               static_cast<unsigned>(picture.w), static_cast<unsigned>(picture.h), True);
  if (firstPut) {
    // One round trip per new pair of images: a server that attached the
    // segments but cannot read them refuses the put.
    firstPut = false;
    if (!syncedWithoutError(display)) return false;
  } else {
    XFlush(display);
  }
  buffer.inFlight = true;
  nextBuffer = 1 - nextBuffer;
  return true;
}

void X11ShmOutput::close() {
  if (connection == nullptr) return;
  freeBuffers();
  buffers.reset();
  countX11ErrorsOf(nullptr);
  if (frameView != nullptr) SDL_FreeSurface(frameView);
  frameView = nullptr;
  XFreeGC(displayOf(connection), static_cast<GC>(gc));
  XCloseDisplay(displayOf(connection));
  connection = nullptr;
  gc = nullptr;
  picture = SDL_Rect{0, 0, 0, 0};
  nextBuffer = 0;
  firstPut = false;
  sdlWindow = nullptr;
}

}  // namespace platform::sdl
