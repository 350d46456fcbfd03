// The names of the keys that have a virtual-key code, as the settings file
// writes them ("Left Shift", "Keypad 8", "PageUp"); a name is found in any
// case. Keys without a name here answer "" and SDL_SCANCODE_UNKNOWN.
#include "lib/platform/web/scancode_names.h"

#include <strings.h>

#include <array>
#include <string>

namespace {

// Translates between key scancodes and their names through one array indexed by scancode. The
// array is built on the first lookup from a table of irregular names plus computed runs, and both
// calls read it afterwards. Going from scancode to name is a direct index, while going from name
// to scancode scans the array.
struct Named {
  int scancode;
  const char* name;
};

constexpr Named kNames[] = {
    {40, "Return"},      {41, "Escape"},       {42, "Backspace"},    {43, "Tab"},          {44, "Space"},
    {45, "-"},           {46, "="},            {47, "["},            {48, "]"},            {49, "\\"},
    {50, "#"},           {51, ";"},            {52, "'"},            {53, "`"},            {54, ","},
    {55, "."},           {56, "/"},            {57, "CapsLock"},     {70, "PrintScreen"},  {71, "ScrollLock"},
    {72, "Pause"},       {73, "Insert"},       {74, "Home"},         {75, "PageUp"},       {76, "Delete"},
    {77, "End"},         {78, "PageDown"},     {79, "Right"},        {80, "Left"},         {81, "Down"},
    {82, "Up"},          {83, "Numlock"},      {84, "Keypad /"},     {85, "Keypad *"},     {86, "Keypad -"},
    {87, "Keypad +"},    {88, "Keypad Enter"}, {89, "Keypad 1"},     {90, "Keypad 2"},     {91, "Keypad 3"},
    {92, "Keypad 4"},    {93, "Keypad 5"},     {94, "Keypad 6"},     {95, "Keypad 7"},     {96, "Keypad 8"},
    {97, "Keypad 9"},    {98, "Keypad 0"},     {99, "Keypad ."},     {101, "Application"}, {103, "Keypad ="},
    {116, "Execute"},    {117, "Help"},        {119, "Select"},      {127, "Mute"},        {128, "VolumeUp"},
    {129, "VolumeDown"}, {133, "Keypad ,"},    {156, "Clear"},       {224, "Left Ctrl"},   {225, "Left Shift"},
    {226, "Left Alt"},   {227, "Left GUI"},    {228, "Right Ctrl"},  {229, "Right Shift"}, {230, "Right Alt"},
    {231, "Right GUI"},  {258, "AudioNext"},   {259, "AudioPrev"},   {260, "AudioStop"},   {261, "AudioPlay"},
    {262, "AudioMute"},  {263, "MediaSelect"}, {265, "Mail"},        {266, "Calculator"},  {267, "Computer"},
    {268, "AC Search"},  {269, "AC Home"},     {270, "AC Back"},     {271, "AC Forward"},  {272, "AC Stop"},
    {273, "AC Refresh"}, {274, "AC Bookmarks"}, {282, "Sleep"},
};

// Every name by scancode: the table above, then the letter, digit and
// function-key runs.
const std::array<std::string, SDL_NUM_SCANCODES>& names() {
  // Built once and never freed, so the character pointers SDL_GetScancodeName returns stay valid
  // until the program ends.
  static const auto* table = [] {
    auto* made = new std::array<std::string, SDL_NUM_SCANCODES>();
    for (int i = 0; i < 26; ++i) (*made)[4 + i] = std::string(1, static_cast<char>('A' + i));
    // The digit keys run 1 to 9 and then 0, so "1" lands at 30, "9" at 38, and "0" is set apart at
    // 39.
    for (int i = 0; i < 9; ++i) (*made)[30 + i] = std::string(1, static_cast<char>('1' + i));
    (*made)[39] = "0";
    for (int i = 0; i < 12; ++i) (*made)[58 + i] = "F" + std::to_string(1 + i);
    // The function keys are split in two runs: F1 to F12 fill 58 to 69, and F13 to F24 fill 104 to
    // 115.
    for (int i = 0; i < 12; ++i) (*made)[104 + i] = "F" + std::to_string(13 + i);
    // The index is not checked here, so a new entry's scancode must stay below SDL_NUM_SCANCODES.
    // An entry that falls inside one of the runs above would replace the computed name.
    for (const Named& entry : kNames) (*made)[entry.scancode] = entry.name;
    return made;
  }();
  return *table;
}

}  // namespace

extern "C" SDL_Scancode SDL_GetScancodeFromName(const char* name) {
  if (name == nullptr || name[0] == '\0') return SDL_SCANCODE_UNKNOWN;
  const auto& table = names();
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const std::string& known = table[static_cast<size_t>(scancode)];
    // The whole name must match, whatever its case: "keypad 8" gives 96, and "left" gives 80
    // rather than 225 for "Left Shift". Should two scancodes share a name, the lower one wins.
    if (!known.empty() && strcasecmp(known.c_str(), name) == 0) return static_cast<SDL_Scancode>(scancode);
  }
  return SDL_SCANCODE_UNKNOWN;
}

extern "C" const char* SDL_GetScancodeName(SDL_Scancode scancode) {
  // The range is tested before the value is used as an index; a scancode inside it but without a
  // name, such as 100, yields the empty string its slot was created with.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return "";
  return names()[static_cast<size_t>(scancode)].c_str();
}
