// SDL events into the seam's messages: the drain polls SDL's queue, the wait
// blocks in SDL_WaitEvent (or up to a deadline in SDL_WaitEventTimeout), and each event is translated (window_events.h)
// and applied to the window it belongs to.
#include <SDL.h>

#include <algorithm>

#include "lib/platform/i_clock.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/sdl/sdl_shared.h"
#include "lib/platform/sdl/window_sdl.h"
#include "lib/platform/sdl/x11_watch.h"
#include "lib/platform/window_core.h"

namespace platform {
namespace {

// The record of the SDL window with this id; none for id 0 or an unknown id.
WindowHandle windowOfId(Uint32 id) {
  if (id == 0) return nullptr;
  for (NativeWindow* window : liveWindows()) {
    SDL_Window* sdlWindow = sdl::windowOf(window);
    if (sdlWindow != nullptr && SDL_GetWindowID(sdlWindow) == id) return window;
  }
  return nullptr;
}

Uint32 windowIdOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_DROPFILE: return event.drop.windowID;
    default: return 0;
  }
}

void handle(const SDL_Event& event) {
  sdl::noteX11Event(event);
  sdl::noteGamepadEvent(event);
  if (sdl::pointerEventUsed(event)) return;
  const PlatformEvent platformEvent = sdl::platformEventOf(event);
  if (platformEvent.kind == PlatformEvent::Kind::kOther) {
    if (event.type == SDL_DROPFILE) SDL_free(event.drop.file);
    return;
  }
  WindowHandle target = windowOfId(windowIdOf(event));
  // Keys always belong to the window with the keyboard; this system has one.
  if (target == nullptr && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)) target = newestWindow();
  const EventAction action = translateEvent(platformEvent);
  // A drop not aimed at a window of ours goes to the newest.
  if (target == nullptr && event.type == SDL_DROPFILE) target = newestWindow();
  applyEventAction(target, action);
  if (event.type == SDL_DROPFILE) SDL_free(event.drop.file);
  if (action.renderReset) sdl::notifyRenderReset();
}

// A window whose X window another client destroyed is gone for the program
// too: it is destroyed as if the system had closed it (WM_DESTROY reaches its
// procedure), and the later calls on the dead X window only raise errors
// that the X handlers ignore.
void destroyLostWindows() {
  bool found = true;
  while (found) {
    found = false;
    for (NativeWindow* window : liveWindows()) {
      if (!sdl::x11WindowLost(sdl::windowOf(window))) continue;
      destroyWindow(window);
      found = true;
      break;  // the list changed
    }
  }
}

}  // namespace

namespace sdl {

PlatformEvent platformEventOf(const SDL_Event& event) {
  using Kind = PlatformEvent::Kind;
  PlatformEvent out;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = event.type == SDL_KEYDOWN ? Kind::kKeyDown : Kind::kKeyUp;
      out.scancode = event.key.keysym.scancode;
      out.keycode = event.key.keysym.sym;
      out.repeat = event.key.repeat != 0;
      out.altHeld = (event.key.keysym.mod & KMOD_ALT) != 0;
      out.numLock = (event.key.keysym.mod & KMOD_NUM) != 0;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = Kind::kFocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = Kind::kFocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = Kind::kMinimized; break;
        case SDL_WINDOWEVENT_CLOSE: out.kind = Kind::kCloseRequested; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          out.kind = Kind::kResized;
          SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
          if (window != nullptr) SDL_GetWindowSizeInPixels(window, &out.width, &out.height);
          break;
        }
        default: break;
      }
      break;
    case SDL_QUIT: out.kind = Kind::kQuit; break;
    case SDL_DROPFILE:
      out.kind = Kind::kFileDropped;
      out.droppedPath = event.drop.file;
      break;
    case SDL_MOUSEMOTION:
      out.kind = Kind::kMouseMotion;
      out.motionX = event.motion.xrel;
      out.motionY = event.motion.yrel;
      break;
    case SDL_MOUSEWHEEL: {
      // One notch is 120 wheel counts; away from the user is positive.
      const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      out.kind = Kind::kMouseMotion;
      out.wheel = notches * 120;
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: out.kind = Kind::kRenderReset; break;
    default: break;
  }
  return out;
}

}  // namespace sdl

namespace window_backend {

void pumpEvents() {
  if (!sdl::videoReady()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  destroyLostWindows();
}

void waitForEvent() {
  if (!sdl::videoReady()) return;
  SDL_Event event;
  if (SDL_WaitEvent(&event) != 0) handle(event);
}

void waitForEventFor(int64_t nanoseconds) {
  constexpr int64_t kNanosecondsPerMillisecond = 1000000;
  // SDL's wait goes back to waiting when a signal interrupts it, and turns a
  // SIGTERM into its quit event only when it gathers events again: one wait
  // lasts at most this long, so that a quit is seen at once all the same.
  constexpr int64_t kLongestWaitMilliseconds = 50;
  // SDL waits whole milliseconds: the last part of one is slept precisely.
  const int64_t milliseconds = nanoseconds / kNanosecondsPerMillisecond;
  if (!sdl::videoReady() || milliseconds == 0) {
    sleepNanoseconds(nanoseconds);
    return;
  }
  SDL_Event event;
  const int timeout = static_cast<int>(std::min(milliseconds, kLongestWaitMilliseconds));
  if (SDL_WaitEventTimeout(&event, timeout) != 0) {
    handle(event);
    pumpEvents();
  }
}

}  // namespace window_backend
}  // namespace platform
