// Event translation shared by both back ends.
#include "lib/platform/window_events.h"

#include "lib/platform/keymap.h"

namespace platform {
namespace {

bool isAltKey(int scancode) { return scancode == kScancodeLeftAlt || scancode == kScancodeRightAlt; }

EventAction keyMessage(const PlatformEvent& event, bool pressed) {
  EventAction action;
  const uint32_t virtualKey = virtualKeyForKey(event.scancode, event.keycode, event.numLock);
  // The action still has post false here, so applyEventAction queues nothing for such a key.
  if (virtualKey == VK_NONE) return action;
  const bool systemKey = event.scancode == kScancodeF10 || isAltKey(event.scancode);
  // Alt makes only a key-down a system message. Releasing a letter while Alt is held gives
  // WM_KEYUP, while releasing F10 or Alt itself gives WM_SYSKEYUP.
  const bool system = systemKey || (pressed && event.altHeld);
  if (pressed) {
    action.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
  } else {
    action.message = systemKey ? WM_SYSKEYUP : WM_KEYUP;
  }
  uint32_t bits = 1;  // repeat count
  // Only the low eight bits of the scancode fit in the field.
  bits |= (static_cast<uint32_t>(event.scancode) & 0xFFu) << kKeyScancodeShift;
  if (event.altHeld) bits |= kKeyAltHeldBit;
  // A first press leaves this bit clear; auto-repeats and releases set it.
  if (!pressed || event.repeat) bits |= kKeyWasDownBit;
  if (!pressed) bits |= kKeyReleasedBit;
  action.post = true;
  action.wParam = virtualKey;
  // The step through int32_t keeps the 32-bit pattern and sign-extends it where MessageLong is
  // wider. defaultWindowProcedure casts back to uint32_t before it tests a bit.
  action.lParam = static_cast<MessageLong>(static_cast<int32_t>(bits));
  return action;
}

// The message and the foreground change travel in one action, so the record's flag is already up
// to date when the procedure receives WM_ACTIVATE.
EventAction activation(bool active) {
  EventAction action;
  action.post = true;
  action.message = WM_ACTIVATE;
  action.wParam = active ? WA_ACTIVE : WA_INACTIVE;
  action.foreground = active ? EventAction::Foreground::kGained : EventAction::Foreground::kLost;
  return action;
}

}  // namespace

EventAction translateEvent(const PlatformEvent& event) {
  using Kind = PlatformEvent::Kind;
  EventAction action;
  switch (event.kind) {
    case Kind::kKeyDown: return keyMessage(event, true);
    case Kind::kKeyUp: return keyMessage(event, false);
    case Kind::kFocusGained: return activation(true);
    case Kind::kFocusLost:
    case Kind::kMinimized: return activation(false);
    case Kind::kCloseRequested:
    case Kind::kQuit:
      action.post = true;
      action.message = WM_CLOSE;
      // A quit asks each live window to close; a close request concerns only its own window.
      action.toEveryWindow = event.kind == Kind::kQuit;
      return action;
    case Kind::kMouseMotion:
      action.mouseMotion = true;
      action.motionX = event.motionX;
      action.motionY = event.motionY;
      action.wheel = event.wheel;
      return action;
    case Kind::kRenderReset: action.renderReset = true; return action;
    case Kind::kResized:
      action.post = true;
      action.message = WM_SIZE;
      // Width goes in the low 16 bits and height in the high 16: 800 by 600 becomes 0x02580320.
      action.lParam = static_cast<MessageLong>((static_cast<uint32_t>(event.width) & 0xFFFFu) |
                                               ((static_cast<uint32_t>(event.height) & 0xFFFFu) << 16));
      return action;
    case Kind::kFileDropped:
      if (event.droppedPath == nullptr) return action;
      action.post = true;
      action.message = WM_DROPFILES;
      action.droppedPath = event.droppedPath;
      return action;
    case Kind::kOther: break;
  }
  return action;
}

}  // namespace platform
