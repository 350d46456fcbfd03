// The scancode to virtual-key table. Scancodes are SDL's, which are the USB
// HID keyboard usages; the codes are the virtual-key codes a US keyboard
// gives for the key in that place, so punctuation keys carry the codes of
// their US legends whatever the layout prints on them. Letters printed by
// the layout take precedence over the table (virtualKeyForKey).
#include <SDL_scancode.h>
#ifdef __EMSCRIPTEN__
#include "lib/platform/web/scancode_names.h"
#else
#include <SDL_keyboard.h>
#endif

#include <array>
#include <cstdint>
#include <string>

#include "lib/platform/keymap.h"

namespace platform {
namespace {

// The keymap header spells these four scancodes as plain numbers and includes no SDL header, so
// the build stops here if one of them ever differs from SDL's value.
static_assert(kScancodeF4 == int{SDL_SCANCODE_F4});
static_assert(kScancodeF10 == int{SDL_SCANCODE_F10});
static_assert(kScancodeLeftAlt == int{SDL_SCANCODE_LALT});
static_assert(kScancodeRightAlt == int{SDL_SCANCODE_RALT});

struct KeyPair {
  SDL_Scancode scancode;
  // One byte is enough: the largest code in the header is VK_OEM_102, 226. A constant above 255 in
  // the braces of the list would not compile.
  uint8_t virtualKey;
};

// Everything but the letter, digit and function-key runs, which are filled
// by loops below.
constexpr KeyPair kNamedKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE},
    {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK},
    {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP},
    {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
    {SDL_SCANCODE_AUDIOMUTE, VK_VOLUME_MUTE},
    {SDL_SCANCODE_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT},
    {SDL_SCANCODE_MAIL, VK_LAUNCH_MAIL},
    {SDL_SCANCODE_CALCULATOR, VK_LAUNCH_APP2},
    {SDL_SCANCODE_COMPUTER, VK_LAUNCH_APP1},
    {SDL_SCANCODE_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDL_SCANCODE_AC_HOME, VK_BROWSER_HOME},
    {SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK},
    {SDL_SCANCODE_AC_FORWARD, VK_BROWSER_FORWARD},
    {SDL_SCANCODE_AC_STOP, VK_BROWSER_STOP},
    {SDL_SCANCODE_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDL_SCANCODE_AC_BOOKMARKS, VK_BROWSER_FAVORITES},
    {SDL_SCANCODE_SLEEP, VK_SLEEP},
};

// The keypad's digit and point keys, with Num Lock on and off.
struct KeypadPair {
  SDL_Scancode scancode;
  uint8_t withNumLock;
  uint8_t withoutNumLock;
};
// These keys stand apart from kNamedKeys because their code depends on Num Lock. The digits count
// up from VK_NUMPAD0, so keypad 8 is 96 + 8 = 104 with the lock on and VK_UP, 38, with it off.
constexpr KeypadPair kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

using Table = std::array<uint8_t, SDL_NUM_SCANCODES>;

// Builds the whole table for one Num Lock state, indexed by scancode. It runs at compile time,
// where an index outside the array is a build error. Later writes win, so a key added to
// kNamedKeys replaces what the loops gave the same scancode.
constexpr Table makeTable(bool numLock) {
  // The empty braces zero every entry, and 0 is VK_NONE, so a scancode that nothing below fills
  // reads as a key without a code.
  Table table{};
  for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
  for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
  // HID usages put 0 after 9 (1 to 9 are 30 to 38, 0 is 39), while ASCII has '0' before '1', so
  // the loop above cannot cover it.
  table[SDL_SCANCODE_0] = '0';
  // Two loops, because the function keys form two separate scancode runs, F1 to F12 from 58 and
  // F13 to F24 from 104, although their virtual-key codes run on without a gap from 112 to 135.
  for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(VK_F1 + i);
  for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(VK_F13 + i);
  for (const KeyPair& pair : kNamedKeys) table[pair.scancode] = pair.virtualKey;
  for (const KeypadPair& pair : kKeypadKeys) {
    table[pair.scancode] = numLock ? pair.withNumLock : pair.withoutNumLock;
  }
  return table;
}

// Both states are built ahead, so a lookup only picks a table and never has to patch the keypad
// entries.
constexpr Table kWithNumLock = makeTable(true);
constexpr Table kWithoutNumLock = makeTable(false);

}  // namespace

uint32_t virtualKeyForScancode(int scancode, bool numLock) {
  // The scancode is a plain int from the caller and becomes an array index below, so both ends are
  // checked first.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return VK_NONE;
  return (numLock ? kWithNumLock : kWithoutNumLock)[scancode];
}

// The layout's letter is tried before the place. On a German layout the key at the US Y position
// has keycode 'z', 122, and gives 122 - 97 + 65 = 90, 'Z'. A Cyrillic letter's keycode lies
// outside 'a' to 'z', so that key falls through to its place.
uint32_t virtualKeyForKey(int scancode, int32_t keycode, bool numLock) {
  // SDL's keycode of a letter key is the lower-case letter itself.
  if (keycode >= 'a' && keycode <= 'z') return static_cast<uint32_t>(keycode - 'a' + 'A');
  return virtualKeyForScancode(scancode, numLock);
}

uint32_t virtualKeyForName(const char* name) {
  if (name == nullptr || name[0] == '\0') return VK_NONE;
  // A letter names the key that types it, as the letter commands follow the layout.
  if (name[1] == '\0' && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital and leaves a capital
    // alone: 'w' is 119 and becomes 87, 'W'. The test above admits letters only, so no other
    // character is altered.
    return static_cast<uint32_t>(name[0] & ~0x20);
  }
  const SDL_Scancode scancode = SDL_GetScancodeFromName(name);
  if (scancode == SDL_SCANCODE_UNKNOWN) return VK_NONE;
  // Num Lock counts as on, so "Keypad 8" gives 104 and not VK_UP, which keeps it distinct from
  // "Up".
  return virtualKeyForScancode(scancode, true);
}

std::string keyNameOf(uint32_t virtualKey) {
  // Without this check the search would match the first unfilled entry, since those hold 0 as
  // well.
  if (virtualKey == VK_NONE) return {};
  // Letters are their own names, the inverse of the single-letter case in virtualKeyForName.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return std::string(1, static_cast<char>(virtualKey));
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    // The lowest scancode wins when several keys share a code: VK_RETURN names the main Return key
    // (40), not keypad Enter (88), and VK_SHIFT the left Shift (225). Searching the Num Lock table
    // lets the keypad digits be found by their own codes.
    if (kWithNumLock[scancode] == virtualKey) return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  }
  return {};
}

}  // namespace platform
