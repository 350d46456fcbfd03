// Scancodes to virtual-key codes, and events to messages. Scancodes here are
// USB HID keyboard usages written as numbers, so the table is checked
// against the standard rather than against itself.
#include <gtest/gtest.h>

#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/platform/window_events.h"

namespace {

using namespace platform;

// One row of the scancode table. The Num Lock state matters only to the keypad digits and point,
// and a virtual key of 0 means the scancode has none.
struct KeyCase {
  const char* key;
  int scancode;
  bool numLock;
  uint32_t virtualKey;
};

// The keypad rows come in pairs: scancode 89 gives 97 (keypad 1) with Num Lock on and 35 (End)
// with it off. Left and right Ctrl, Shift and Alt share one code each, 17, 16 and 18, while the
// two Win keys keep their own, 91 and 92. The last rows check that scancodes without a key, below
// zero or past the table give 0.
const KeyCase kKeyCases[] = {
    {"A", 4, false, 65},           {"M", 16, false, 77},         {"Z", 29, false, 90},
    {"1", 30, false, 49},          {"9", 38, false, 57},         {"0", 39, false, 48},
    {"Return", 40, false, 13},     {"Escape", 41, false, 27},    {"Backspace", 42, false, 8},
    {"Tab", 43, false, 9},         {"Space", 44, false, 32},     {"Minus", 45, false, 189},
    {"Equals", 46, false, 187},    {"[", 47, false, 219},        {"]", 48, false, 221},
    {"Backslash", 49, false, 220}, {";", 51, false, 186},        {"'", 52, false, 222},
    {"`", 53, false, 192},         {",", 54, false, 188},        {".", 55, false, 190},
    {"/", 56, false, 191},         {"CapsLock", 57, false, 20},  {"F1", 58, false, 112},
    {"F2", 59, false, 113},        {"F3", 60, false, 114},       {"F4", 61, false, 115},
    {"F5", 62, false, 116},        {"F10", 67, false, 121},      {"F11", 68, false, 122},
    {"F12", 69, false, 123},       {"PrintScreen", 70, false, 44}, {"ScrollLock", 71, false, 145},
    {"Pause", 72, false, 19},      {"Insert", 73, false, 45},    {"Home", 74, false, 36},
    {"PageUp", 75, false, 33},     {"Delete", 76, false, 46},    {"End", 77, false, 35},
    {"PageDown", 78, false, 34},   {"Right", 79, false, 39},     {"Left", 80, false, 37},
    {"Down", 81, false, 40},       {"Up", 82, false, 38},        {"NumLock", 83, false, 144},
    {"KP /", 84, false, 111},      {"KP *", 85, false, 106},     {"KP -", 86, false, 109},
    {"KP +", 87, false, 107},      {"KP Enter", 88, false, 13},  {"KP 1 on", 89, true, 97},
    {"KP 8 on", 96, true, 104},    {"KP 9 on", 97, true, 105},   {"KP 0 on", 98, true, 96},
    {"KP . on", 99, true, 110},    {"KP 1 off", 89, false, 35},  {"KP 2 off", 90, false, 40},
    {"KP 4 off", 92, false, 37},   {"KP 5 off", 93, false, 12},  {"KP 6 off", 94, false, 39},
    {"KP 7 off", 95, false, 36},   {"KP 8 off", 96, false, 38},  {"KP 9 off", 97, false, 33},
    {"KP 0 off", 98, false, 45},   {"KP . off", 99, false, 46},  {"ISO extra", 100, false, 226},
    {"Menu", 101, false, 93},      {"F13", 104, false, 124},     {"F24", 115, false, 135},
    {"Mute", 127, false, 173},     {"Left Ctrl", 224, false, 17}, {"Left Shift", 225, false, 16},
    {"Left Alt", 226, false, 18},  {"Left Win", 227, false, 91}, {"Right Ctrl", 228, false, 17},
    {"Right Shift", 229, false, 16}, {"Right Alt", 230, false, 18}, {"Right Win", 231, false, 92},
    {"unknown", 0, false, 0},      {"Power", 102, false, 0},     {"negative", -1, false, 0},
    {"past the table", 512, false, 0}, {"far past", 100000, true, 0},
};

TEST(Keymap, ScancodesGiveTheVirtualKeysOfTheirPlace) {
  // The lookup gets the number as it is, negative or far too large included, so the bounds check
  // has to be inside virtualKeyForScancode.
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(virtualKeyForScancode(c.scancode, c.numLock), c.virtualKey) << c.key;
  }
}

TEST(Keymap, EveryLetterAndDigitAndFunctionKey) {
  for (int i = 0; i < 26; ++i) EXPECT_EQ(virtualKeyForScancode(4 + i, false), 65u + i);
  // Only 1 to 9 run in step, from 30 to 49 up to 38 to 57. The 0 key follows the 9 at scancode 39
  // but has code 48, below the 1, so it is checked in the table above.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(virtualKeyForScancode(30 + i, true), 49u + i);
  // F1 to F12 run from 58 to 112 up to 69 to 123. F13 starts a separate run at scancode 104, so
  // the loop must stop at 12.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(virtualKeyForScancode(58 + i, false), 112u + i);
  // Only letters and digits should be unaffected by Num Lock.
  for (int i = 0; i < 26; ++i) EXPECT_EQ(virtualKeyForScancode(4 + i, true), 65u + i);
}

// Fills in only what a key event needs. A keycode left at 0 stands for a key without a symbol,
// which makes the translation go by the key's place alone.
PlatformEvent keyEvent(PlatformEvent::Kind kind, int scancode, int32_t keycode = 0) {
  PlatformEvent event;
  event.kind = kind;
  event.scancode = scancode;
  event.keycode = keycode;
  return event;
}

// One key of a layout: where it sits, what it prints, and the virtual key expected from the two
// together.
struct LayoutCase {
  const char* what;
  int scancode;      // where the key sits (USB HID usage)
  int32_t keycode;   // what the layout prints on it (SDL keycode)
  uint32_t virtualKey;
};

// A keycode from a to z decides the virtual key, whatever the scancode. Anything else falls back
// to the place. The French key at scancode 16 prints a comma, which is no letter, so it gives 'M'
// from its place; the one at 51 prints m and gives 'M' from its letter. Both keys therefore send
// the same code.
TEST(EventTranslation, LatinLettersFollowTheLayoutOtherKeysTheirPlace) {
  const LayoutCase cases[] = {
      {"US: A at A", 4, 'a', 'A'},
      {"French: Q printed at A", 4, 'q', 'Q'},
      {"French: A printed at Q", 20, 'a', 'A'},
      {"French: W printed at Z", 29, 'w', 'W'},
      {"French: Z printed at W", 26, 'z', 'Z'},
      {"French: M printed at ;", 51, 'm', 'M'},
      {"French: , printed at M", 16, ',', 'M'},
      {"French: & printed at 1", 30, '&', '1'},
      {"German: Y printed at Z", 29, 'y', 'Y'},
      {"Dvorak: ' printed at Q", 20, '\'', 'Q'},
      {"Dvorak: S printed at ;", 51, 's', 'S'},
      {"Russian: U+0444 at A", 4, 0x444, 'A'},
      {"Russian: U+0446 at W", 26, 0x446, 'W'},
      {"Russian: U+0436 at ;", 51, 0x436, 186},
      {"accented Latin falls back: U+00E9 at 2", 31, 0xE9, '2'},
      {"no symbol at all", 4, 0, 'A'},
      {"Escape", 41, 27, 27},
      {"F11", 68, 0x4000'0044, 122},
      {"keypad 4 without Num Lock", 92, 0x4000'005C, 37},
  };
  for (const LayoutCase& c : cases) {
    // Down and up must agree on the virtual key. If only one followed the layout, a program would
    // see a key pressed and never see that same key let go.
    for (const PlatformEvent::Kind kind : {PlatformEvent::Kind::kKeyDown, PlatformEvent::Kind::kKeyUp}) {
      const EventAction action = translateEvent(keyEvent(kind, c.scancode, c.keycode));
      EXPECT_TRUE(action.post) << c.what;
      EXPECT_EQ(action.wParam, c.virtualKey) << c.what;
    }
  }
}

TEST(EventTranslation, KeyMessagesCarryTheirStateBits) {
  // Scancode 82 is the Up arrow, virtual key 38. No keycode is given, so the place decides.
  const EventAction down = translateEvent(keyEvent(PlatformEvent::Kind::kKeyDown, 82));
  EXPECT_EQ(down.message, WM_KEYDOWN);
  EXPECT_EQ(down.wParam, 38u);
  // The bits are compared as an unsigned 32-bit value, so the shift and the masks do not meet a
  // sign bit.
  const auto downBits = static_cast<uint32_t>(down.lParam);
  EXPECT_EQ(downBits & kKeyRepeatCountMask, 1u);
  // The scancode field carries the event's own number, here 82, in eight bits.
  EXPECT_EQ((downBits >> kKeyScancodeShift) & 0xFF, 82u);
  // A first press has neither bit set. An auto-repeat adds the was-down bit, and a release has
  // both, so a program can tell the three apart from lParam alone.
  EXPECT_EQ(downBits & (kKeyWasDownBit | kKeyReleasedBit), 0u);

  PlatformEvent repeat = keyEvent(PlatformEvent::Kind::kKeyDown, 82);
  repeat.repeat = true;
  const EventAction repeated = translateEvent(repeat);
  EXPECT_EQ(repeated.message, WM_KEYDOWN) << "auto-repeat keeps sending key-downs";
  EXPECT_NE(static_cast<uint32_t>(repeated.lParam) & kKeyWasDownBit, 0u);

  const EventAction up = translateEvent(keyEvent(PlatformEvent::Kind::kKeyUp, 82));
  EXPECT_EQ(up.message, WM_KEYUP);
  EXPECT_EQ(up.wParam, 38u);
  EXPECT_EQ(static_cast<uint32_t>(up.lParam) & (kKeyWasDownBit | kKeyReleasedBit), kKeyWasDownBit | kKeyReleasedBit);
}

// One key event with Alt held or not, and the message kind and virtual key it must become.
struct SystemKeyCase {
  const char* what;
  PlatformEvent::Kind kind;
  int scancode;
  bool altHeld;
  uint32_t message;
  uint32_t virtualKey;
};

// A press is a system key when Alt is held, and F10 and the Alt keys are system keys even without
// it. Releases differ: an ordinary key let go under Alt sends the plain WM_KEYUP, while F10 and
// Alt send WM_SYSKEYUP.
TEST(EventTranslation, AltCombinationsAndF10AreSystemKeys) {
  using Kind = PlatformEvent::Kind;
  const SystemKeyCase cases[] = {
      {"Alt+A down", Kind::kKeyDown, 4, true, WM_SYSKEYDOWN, 65},
      {"Alt+F4 down", Kind::kKeyDown, 61, true, WM_SYSKEYDOWN, 115},
      {"Alt+Up down", Kind::kKeyDown, 82, true, WM_SYSKEYDOWN, 38},
      {"F10 down", Kind::kKeyDown, 67, false, WM_SYSKEYDOWN, 121},
      {"F10 up", Kind::kKeyUp, 67, false, WM_SYSKEYUP, 121},
      {"Left Alt down", Kind::kKeyDown, 226, true, WM_SYSKEYDOWN, 18},
      {"Left Alt up", Kind::kKeyUp, 226, false, WM_SYSKEYUP, 18},
      {"Right Alt down", Kind::kKeyDown, 230, true, WM_SYSKEYDOWN, 18},
      // A held key let go while Alt is down must still end its hold.
      {"Up up with Alt held", Kind::kKeyUp, 82, true, WM_KEYUP, 38},
      {"F11 down", Kind::kKeyDown, 68, false, WM_KEYDOWN, 122},
  };
  for (const SystemKeyCase& c : cases) {
    PlatformEvent event = keyEvent(c.kind, c.scancode);
    event.altHeld = c.altHeld;
    const EventAction action = translateEvent(event);
    EXPECT_TRUE(action.post) << c.what;
    EXPECT_EQ(action.message, c.message) << c.what;
    EXPECT_EQ(action.wParam, c.virtualKey) << c.what;
    // The Alt bit follows the Alt state and not the kind of message. F10 down is a system key with
    // the bit clear, and the Up arrow let go under Alt is a plain key-up with it set.
    EXPECT_EQ((static_cast<uint32_t>(action.lParam) & kKeyAltHeldBit) != 0, c.altHeld) << c.what;
  }
}

TEST(EventTranslation, KeysWithoutACodeSendNothing) {
  // Scancodes 0 and 102 have virtual key 0 in the table above. Posting them would hand the program
  // a key message that names no key.
  EXPECT_FALSE(translateEvent(keyEvent(PlatformEvent::Kind::kKeyDown, 0)).post);
  EXPECT_FALSE(translateEvent(keyEvent(PlatformEvent::Kind::kKeyUp, 102)).post);
}

TEST(EventTranslation, WindowEventsBecomeActivationAndCloseMessages) {
  using Kind = PlatformEvent::Kind;
  using Foreground = EventAction::Foreground;
  // What one window event must turn into: the message, the change of foreground to record, and
  // whether one window or all of them get it.
  struct Case {
    Kind kind;
    uint32_t message;
    MessageParam wParam;
    Foreground foreground;
    bool toEveryWindow;
  };
  // Minimizing gives the same action as losing the focus. Close and quit both send WM_CLOSE and
  // leave the foreground alone, but only quit goes to every window, since it is not aimed at one.
  const Case cases[] = {
      {Kind::kFocusGained, WM_ACTIVATE, WA_ACTIVE, Foreground::kGained, false},
      {Kind::kFocusLost, WM_ACTIVATE, WA_INACTIVE, Foreground::kLost, false},
      {Kind::kMinimized, WM_ACTIVATE, WA_INACTIVE, Foreground::kLost, false},
      {Kind::kCloseRequested, WM_CLOSE, 0, Foreground::kUnchanged, false},
      {Kind::kQuit, WM_CLOSE, 0, Foreground::kUnchanged, true},
  };
  for (const Case& c : cases) {
    PlatformEvent event;
    event.kind = c.kind;
    const EventAction action = translateEvent(event);
    EXPECT_TRUE(action.post);
    EXPECT_EQ(action.message, c.message);
    EXPECT_EQ(action.wParam, c.wParam);
    EXPECT_EQ(action.foreground, c.foreground);
    EXPECT_EQ(action.toEveryWindow, c.toEveryWindow);
    // The action's parts are independent flags, so a window event must also leave the motion and
    // render reset parts off.
    EXPECT_FALSE(action.mouseMotion);
    EXPECT_FALSE(action.renderReset);
  }
}

TEST(EventTranslation, MotionAndRenderResetQueueNoMessage) {
  PlatformEvent motion;
  motion.kind = PlatformEvent::Kind::kMouseMotion;
  // Motion passes through with its sign and size unchanged. It is marked for the input devices and
  // not posted, so it never enters the message queue.
  motion.motionX = -7;
  motion.motionY = 3;
  motion.wheel = 120;
  const EventAction moved = translateEvent(motion);
  EXPECT_FALSE(moved.post);
  EXPECT_TRUE(moved.mouseMotion);
  EXPECT_EQ(moved.motionX, -7);
  EXPECT_EQ(moved.motionY, 3);
  EXPECT_EQ(moved.wheel, 120);

  PlatformEvent reset;
  reset.kind = PlatformEvent::Kind::kRenderReset;
  const EventAction resetAction = translateEvent(reset);
  EXPECT_FALSE(resetAction.post);
  // A render reset is likewise only a flag on the action, with nothing posted to the window.
  EXPECT_TRUE(resetAction.renderReset);

  // An event whose kind was never set must not post a message either.
  EXPECT_FALSE(translateEvent(PlatformEvent{}).post);
}

}  // namespace
