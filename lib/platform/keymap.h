// Virtual-key codes, and how a key event becomes one: a key whose layout
// prints a Latin letter gives that letter, so that the letter commands sit
// where their labels are; any other key is named by where it sits (a USB HID
// keyboard usage, which is what SDL calls a scancode), so that layouts
// without Latin letters still reach every command.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The virtual-key codes of key messages. Letters are their upper-case ASCII
// codes 'A'..'Z' (65-90), digits '0'..'9' (48-57).
enum VirtualKeyCode : uint32_t {
  VK_NONE = 0,
  VK_BACK = 8,
  VK_TAB = 9,
  VK_CLEAR = 12,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,  // Alt
  VK_PAUSE = 19,
  VK_CAPITAL = 20,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,  // Page Up
  VK_NEXT = 34,   // Page Down
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_SELECT = 41,
  VK_EXECUTE = 43,
  VK_SNAPSHOT = 44,  // Print Screen
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_HELP = 47,
  VK_LWIN = 91,
  VK_RWIN = 92,
  VK_APPS = 93,
  VK_SLEEP = 95,
  VK_NUMPAD0 = 96,
  VK_NUMPAD9 = 105,
  VK_MULTIPLY = 106,
  VK_ADD = 107,
  VK_SEPARATOR = 108,
  VK_SUBTRACT = 109,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,
  VK_F4 = 115,
  VK_F10 = 121,
  VK_F11 = 122,
  VK_F12 = 123,
  VK_F13 = 124,
  VK_F24 = 135,
  VK_NUMLOCK = 144,
  VK_SCROLL = 145,
  VK_BROWSER_BACK = 166,
  VK_BROWSER_FORWARD = 167,
  VK_BROWSER_REFRESH = 168,
  VK_BROWSER_STOP = 169,
  VK_BROWSER_SEARCH = 170,
  VK_BROWSER_FAVORITES = 171,
  VK_BROWSER_HOME = 172,
  VK_VOLUME_MUTE = 173,
  VK_VOLUME_DOWN = 174,
  VK_VOLUME_UP = 175,
  VK_MEDIA_NEXT_TRACK = 176,
  VK_MEDIA_PREV_TRACK = 177,
  VK_MEDIA_STOP = 178,
  VK_MEDIA_PLAY_PAUSE = 179,
  VK_LAUNCH_MAIL = 180,
  VK_LAUNCH_MEDIA_SELECT = 181,
  VK_LAUNCH_APP1 = 182,
  VK_LAUNCH_APP2 = 183,
  VK_OEM_1 = 186,       // ;:
  VK_OEM_PLUS = 187,    // =+
  VK_OEM_COMMA = 188,   // ,<
  VK_OEM_MINUS = 189,   // -_
  VK_OEM_PERIOD = 190,  // .>
  VK_OEM_2 = 191,       // /?
  VK_OEM_3 = 192,       // `~
  VK_OEM_4 = 219,       // [{
  VK_OEM_5 = 220,       // \|
  VK_OEM_6 = 221,       // ]}
  VK_OEM_7 = 222,       // '"
  VK_OEM_102 = 226,     // the extra key beside left Shift on ISO keyboards
};

// The virtual-key code of the key at this scancode (USB HID usage), or
// VK_NONE for a key that has none. The keypad's digit and point keys give
// VK_NUMPAD0..9 and VK_DECIMAL while Num Lock is on, and the navigation keys
// printed on them (Insert, End, Down, ..., Delete; 5 gives VK_CLEAR) while
// it is off.
uint32_t virtualKeyForScancode(int scancode, bool numLock);

// The virtual-key code of a key event: 'A'..'Z' when the layout's symbol
// for the key (keycode, an SDL keycode) is a Latin letter 'a'..'z',
// otherwise the code of its place (virtualKeyForScancode).
uint32_t virtualKeyForKey(int scancode, int32_t keycode, bool numLock);

// The virtual-key code of a key named as SDL names its keys ("W", "Up",
// "PrintScreen", "Keypad 8", "F5", "Left Shift"; in any case), VK_NONE for a
// name SDL does not know. A single Latin letter is the key that types it;
// keypad keys are named for their Num Lock meaning.
uint32_t virtualKeyForName(const char* name);

// SDL's name of the key with this virtual-key code ("W", "Up",
// "PrintScreen"); empty when no key has it.
std::string keyNameOf(uint32_t virtualKey);

// The scancodes the key translation treats specially.
enum : int {
  kScancodeF4 = 61,
  kScancodeF10 = 67,
  kScancodeLeftAlt = 226,
  kScancodeRightAlt = 230,
};

}  // namespace platform
