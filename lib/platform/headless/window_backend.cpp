// The headless window back end: windows are records only. Showing a window
// makes it the foreground window and queues the activation messages a real
// system would send; the blocking wait calls the test hook instead of
// blocking; error boxes are recorded. Faults for class registration and
// window creation can be injected.
#include <array>
#include <cstring>

#include "lib/platform/headless/headless_events.h"
#include "lib/platform/headless/window_internal.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/window_core.h"
#include "lib/platform/window_events.h"

namespace platform {
namespace {

constexpr int kDefaultDesktopWidth = 1280;
constexpr int kDefaultDesktopHeight = 1024;

struct HeadlessWindowState {
  int desktopWidth = kDefaultDesktopWidth;
  int desktopHeight = kDefaultDesktopHeight;
  std::array<int, 2> pendingFaults{};  // per WindowOperation
  std::function<void()> waitHook;
  std::function<void()> drainHook;
  std::vector<headless::ErrorBoxRecord> boxes;
};

HeadlessWindowState& state() {
  static HeadlessWindowState* const instance = new HeadlessWindowState;
  return *instance;
}

void activate(WindowHandle window, bool active) {
  PlatformEvent event;
  event.kind = active ? PlatformEvent::Kind::kFocusGained : PlatformEvent::Kind::kFocusLost;
  applyEventAction(window, translateEvent(event));
}

}  // namespace

namespace window_backend {

bool failsNow(WindowOperation operation) {
  int& pending = state().pendingFaults[static_cast<size_t>(operation)];
  if (pending == 0) return false;
  --pending;
  return true;
}

int screenWidth() { return state().desktopWidth; }
int screenHeight() { return state().desktopHeight; }

bool createNative(NativeWindow& /*window*/, std::string& /*reason*/) { return true; }

// A full-screen window shows the desktop whatever size it was made with; a
// window shows its own size.
void drawableSize(const NativeWindow& window, int* width, int* height) {
  const bool windowed = window.style == WS_OVERLAPPEDWINDOW;
  *width = windowed ? window.width : state().desktopWidth;
  *height = windowed ? window.height : state().desktopHeight;
}

void setFullscreen(NativeWindow& window, bool fullscreen, int width, int height) {
  // The style has already changed; the record keeps the window's own size.
  if (!fullscreen) {
    window.width = width;
    window.height = height;
  }
  headless::postSizeMessage(&window);
}

void showNative(NativeWindow& window) {
  // One foreground window at a time: the others are deactivated first.
  for (NativeWindow* other : liveWindows()) {
    if (other != &window && other->foreground) activate(other, false);
  }
  if (!window.foreground) activate(&window, true);
}

void destroyNative(NativeWindow& /*window*/) {}

// The drain hook stands in for the system's event source: what it posts is
// delivered by the drain that called it.
void pumpEvents() {
  const std::function<void()> hook = state().drainHook;
  if (hook) hook();
}

void waitForEvent() {
  // Copied first: the hook may replace itself.
  const std::function<void()> hook = state().waitHook;
  if (hook) hook();
}

void waitForEventFor(int64_t nanoseconds) {
  const uint64_t destroyedBefore = destroyedWindowCount();
  waitForEvent();
  if (messageQueueEmpty() && destroyedWindowCount() == destroyedBefore) sleepNanoseconds(nanoseconds);
}

void cursorCounterChanged(int /*counter*/) {}

void showBox(WindowHandle owner, const char* text, const char* caption) {
  state().boxes.push_back(headless::ErrorBoxRecord{owner, text, caption});
}

}  // namespace window_backend

namespace headless {

void resetWindowBackend() {
  HeadlessWindowState& s = state();
  s.desktopWidth = kDefaultDesktopWidth;
  s.desktopHeight = kDefaultDesktopHeight;
  s.pendingFaults.fill(0);
  s.waitHook = nullptr;
  s.drainHook = nullptr;
  s.boxes.clear();
}

void setDesktopSize(int width, int height) {
  state().desktopWidth = width;
  state().desktopHeight = height;
}

void clearWindowBackendFaults() { state().pendingFaults.fill(0); }

bool failNextWindowOperation(const char* operation) {
  if (operation == nullptr) return false;
  WindowOperation which;
  if (std::strcmp(operation, "registerClass") == 0) {
    which = WindowOperation::kRegisterClass;
  } else if (std::strcmp(operation, "createWindow") == 0) {
    which = WindowOperation::kCreateWindow;
  } else {
    return false;
  }
  ++state().pendingFaults[static_cast<size_t>(which)];
  return true;
}

void setWaitHook(std::function<void()> hook) { state().waitHook = std::move(hook); }

void setDrainHook(std::function<void()> hook) { state().drainHook = std::move(hook); }

const std::vector<ErrorBoxRecord>& errorBoxes() { return state().boxes; }

}  // namespace headless
}  // namespace platform
