// The headless event script: messages for the focus window, the reset of
// every window and input record, and the queries tests make of them.
#include "lib/platform/headless/headless_events.h"
#include "lib/platform/headless/window_internal.h"
#include "lib/platform/i_file_events.h"
#include "lib/platform/mouse_core.h"
#include "lib/platform/replay_core.h"
#include "lib/platform/window_core.h"
#include "lib/platform/window_events.h"

namespace platform::headless {
namespace {

// Key messages are queued directly, without translateEvent, so the key code reaches wParam
// unchanged, even above 255.
bool postToFocus(uint32_t message, MessageParam wParam, MessageLong lParam) {
  return postMessage(focusWindow(), message, wParam, lParam);
}

// The second parameter of a key message: repeat count 1, the key-state bits.
MessageLong keyBits(bool wasDown, bool released, bool altHeld) {
  uint32_t bits = 1;
  if (altHeld) bits |= kKeyAltHeldBit;
  if (wasDown) bits |= kKeyWasDownBit;
  if (released) bits |= kKeyReleasedBit;
  // The step through int32_t makes bit 31 the sign, so a wider signed MessageLong is sign-extended
  // instead of zero-filled above it.
  return static_cast<MessageLong>(static_cast<int32_t>(bits));
}

}  // namespace

// The gamepad core has no call of its own here because resetGamepadBackend resets it too; pad ids
// start again at 1.
void resetEvents() {
  resetWindowCore();
  resetInputCore();
  resetWindowBackend();
  resetMouseBackend();
  resetGamepadBackend();
  resetClockBackend();
  replay::reset();
  forgetDroppedFiles();
}

// On the window side only the fault counts go to zero; the hooks, the desktop size and the
// recorded error boxes stay, unlike after resetEvents.
void clearEventFailures() {
  clearWindowBackendFaults();
  clearMouseBackendFaults();
}

WindowHandle focusWindow() { return newestWindow(); }

// The isWindow test has to come first, since the second half reads through the handle.
bool isForeground(WindowHandle window) { return isWindow(window) && window->foreground; }

bool describeWindow(WindowHandle window, WindowRecord* record) {
  if (!isWindow(window) || record == nullptr) return false;
  record->className = window->className;
  record->title = window->title;
  record->style = window->style;
  record->x = window->x;
  record->y = window->y;
  record->width = window->width;
  record->height = window->height;
  record->visible = window->visible;
  return true;
}

int liveWindowCount() { return static_cast<int>(liveWindows().size()); }

// A repeat differs from a first press only in kKeyWasDownBit: postKeyDown(65, true) sends 1 |
// kKeyWasDownBit, postKeyDown(65) just 1.
bool postKeyDown(uint32_t virtualKey, bool repeat) {
  return postToFocus(WM_KEYDOWN, virtualKey, keyBits(repeat, false, false));
}

// No key state is kept here, so a key-up claims the key was down even when no key-down was posted
// before it.
bool postKeyUp(uint32_t virtualKey) { return postToFocus(WM_KEYUP, virtualKey, keyBits(true, true, false)); }

bool postSystemKeyDown(uint32_t virtualKey) {
  return postToFocus(WM_SYSKEYDOWN, virtualKey, keyBits(false, false, true));
}

bool postSystemKeyUp(uint32_t virtualKey) {
  return postToFocus(WM_SYSKEYUP, virtualKey, keyBits(true, true, true));
}

// Only the focus window is told; unlike showNative, this does not deactivate another window that
// is in the foreground.
bool postActivation(bool active) {
  const WindowHandle window = focusWindow();
  if (window == nullptr) return false;
  PlatformEvent event;
  event.kind = active ? PlatformEvent::Kind::kFocusGained : PlatformEvent::Kind::kFocusLost;
  applyEventAction(window, translateEvent(event));
  return true;
}

void postSizeMessage(WindowHandle window) {
  PlatformEvent event;
  event.kind = PlatformEvent::Kind::kResized;
  // The recorded width and height are not used directly, because drawableSize in the back end
  // answers with the desktop size for any style but WS_OVERLAPPEDWINDOW.
  windowDrawableSize(window, &event.width, &event.height);
  applyEventAction(window, translateEvent(event));
}

bool resizeWindow(WindowHandle window, int width, int height) {
  if (!isWindow(window)) return false;
  // The record changes before the message is posted, as postSizeMessage asks for the size at that
  // moment.
  window->width = width;
  window->height = height;
  postSizeMessage(window);
  return true;
}

bool postCloseRequest() {
  const WindowHandle window = focusWindow();
  if (window == nullptr) return false;
  PlatformEvent event;
  event.kind = PlatformEvent::Kind::kCloseRequested;
  applyEventAction(window, translateEvent(event));
  return true;
}

bool dropFile(const char* path) {
  const WindowHandle window = focusWindow();
  // A null path is refused before it can be stored in the event.
  if (window == nullptr || path == nullptr) return false;
  PlatformEvent event;
  event.kind = PlatformEvent::Kind::kFileDropped;
  event.droppedPath = path;
  applyEventAction(window, translateEvent(event));
  return true;
}

uint64_t waitCount() { return waitCallCount(); }
uint64_t drainCount() { return drainCallCount(); }

int hideCursorCount() { return hideCursorCallCount(); }
int cursorDisplayCount() { return cursorCounter(); }

}  // namespace platform::headless
