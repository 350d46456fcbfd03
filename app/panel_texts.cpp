// The panel's texts: labels from the catalogue, keys from the bindings.
#include "app/panel_texts.h"

#include <cctype>

#include "lib/platform/keymap.h"

namespace {

using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_UP;

// Shorter names than SDL's for the keys the panel shows by default.
struct ShortName {
  uint32_t key;
  const char* name;
};
// Searched by panelKeyName before the platform's own name is asked for, so an entry here wins over
// that name.
constexpr ShortName kShortNames[] = {
    {VK_ESCAPE, "Esc"},
    {platform::VK_SNAPSHOT, "Print Screen"},
};

std::string text(Language language, const char* english) { return translated(language, english); }

// Keeps only what text output can draw: SDL's names are ASCII.
std::string drawable(std::string name) {
  // Works byte by byte, so a character of two bytes in UTF-8 comes out as two question marks; the
  // length never changes.
  for (char& c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return name;
}

// The arrow wording is used only when both keys are the given arrows in the given order. If one is
// rebound, or the two are swapped, each key is named by itself, as in "[w]/[s]".
std::string pairOf(Language language, uint32_t first, uint32_t second, uint32_t arrowFirst, uint32_t arrowSecond,
                   const char* arrowsText) {
  if (first == arrowFirst && second == arrowSecond) return text(language, arrowsText);
  return panelKeyName(first) + "/" + panelKeyName(second);
}

// The six 4:3 modes: "[F1] - [F4], [F11], [F12]" when they are the default
// keys, else each key in turn.
std::string modeKeys(const KeyBindings& keys) {
  const KeyBindings defaults;
  bool asDefault = true;
  // Both loops step through the enum by number, so the mode actions must stay contiguous from
  // mode320 to mode1280, and one changed key is enough to lose the short form.
  for (int a = static_cast<int>(Action::mode320); a <= static_cast<int>(Action::mode1280); ++a) {
    asDefault = asDefault && keys.keys[a] == defaults.keys[a];
  }
  if (asDefault) return "[F1] - [F4], [F11], [F12]";
  std::string out;
  for (int a = static_cast<int>(Action::mode320); a <= static_cast<int>(Action::mode1280); ++a) {
    if (!out.empty()) out += ", ";
    out += panelKeyName(keys.keys[a]);
  }
  return out;
}

}  // namespace

// Tries the short names, then the platform's name made ASCII, then a single sign, so the brackets
// are never empty: '-' stands for no key bound, '?' for a key without a name.
std::string panelKeyName(uint32_t key) {
  std::string name;
  for (const ShortName& entry : kShortNames) {
    if (entry.key == key) name = entry.name;
  }
  if (name.empty() && key != platform::VK_NONE) name = drawable(platform::keyNameOf(key));
  if (name.empty()) name.push_back(key == platform::VK_NONE ? '-' : '?');
  // Letters as the 4:3 panel writes them, in lower case.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) != 0) {
    // Only names of one character get here, so "F1" keeps its capital. The casts matter because
    // the character functions are undefined for negative char values.
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  }
  std::string bracketed(1, '[');
  bracketed.append(name);
  bracketed.push_back(']');
  return bracketed;
}

// The key is spliced in by position, not by a printf call, so the translation is never run as a
// format. In "Help: %s" the mark is at 6: the first six characters stay, the key follows, and the
// text resumes at 8. A translation without the mark is returned as it is, with no key.
std::string hintText(Language language, const KeyBindings& keys) {
  const std::string format = text(language, "Help: %s");
  const std::string key = panelKeyName(keys.key(Action::help));
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + key + format.substr(at + 2);
}

// Rows appear in the order of the calls below. Labels are passed in English and translated inside
// the helpers, while key texts arrive finished.
PanelTexts panelTexts(Language language, const KeyBindings& keys, bool pad, const PanelValues& values) {
  PanelTexts out;
  out.controlsHeader = text(language, "Controls:");
  out.settingsHeader = text(language, "Settings:");
  const auto padText = [&](const char* english) { return pad ? text(language, english) : std::string(); };
  const auto key = [&](Action action) { return panelKeyName(keys.key(action)); };
  const auto row = [&](const char* label, std::string keyText, std::string padControls = std::string()) {
    PanelRow r;
    r.label = text(language, label);
    r.key = std::move(keyText);
    r.pad = std::move(padControls);
    out.controls.push_back(std::move(r));
  };

  row("Walk forward/back",
      pairOf(language, keys.key(Action::forward), keys.key(Action::back), VK_UP, VK_DOWN, "Up/Down arrow"),
      padText("pad: left stick, D-pad"));
  row("Step left/right",
      pairOf(language, keys.key(Action::left), keys.key(Action::right), VK_LEFT, VK_RIGHT, "Left/Right arrow"),
      padText("pad: left stick, D-pad"));
  row("Turn left/right", text(language, "Mouse"), padText("pad: right stick"));
  row("Eye up", key(Action::eyeUp), padText("pad: RT, RB"));
  row("Eye down", key(Action::eyeDown), padText("pad: LT, LB"));
  // Escape leaves whatever the bindings say; another leave key is beside it.
  const uint32_t leave = keys.key(Action::leave);
  // With Escape bound the key is named once; with another key, say q, the text is "[q], [Esc]".
  row("Leave", leave == VK_ESCAPE ? key(Action::leave) : key(Action::leave) + ", " + panelKeyName(VK_ESCAPE),
      padText("pad: Back"));
  row("Screen resolution", modeKeys(keys));
  // Must stay between the seventh and eighth rows: the size here, 7, is the index of the first row
  // beyond the 4:3 panel's. A row added above moves it.
  out.firstExtraControl = out.controls.size();
  row("Window's own size", key(Action::modeDesktop));
  // Fixed text: this key is not read from the bindings.
  row("Window/full screen", "[Alt+Enter]");
  row("Present by flip", key(Action::present));
  row("Screenshot", key(Action::screenshot));
  row("Map", key(Action::map));
  row("Counter and hint", key(Action::hud));
  row("Help", key(Action::help), padText("pad: Start"));

  // Indexed by the mode numbers, so a name added to either array needs the matching bound raised
  // in the calls below.
  static const char* const kMipNames[] = {"OFF", "1", "2"};
  static const char* const kBilinearNames[] = {"OFF", "ON", "MMX", "MMX-2"};
  const auto setting = [&](const char* label, const char* value, std::string keyText) {
    PanelRow r;
    r.label = text(language, label);
    r.hasValue = value != nullptr;
    // A std::string must not be assigned a null pointer; without a value the text stays empty and
    // hasValue is false.
    if (value != nullptr) r.value = value;
    r.key = std::move(keyText);
    out.settings.push_back(std::move(r));
  };
  const auto onOff = [](bool on) { return on ? "ON" : "OFF"; };
  // A mode outside 0 to 2 gives a row without a value instead of a read past the names.
  setting("MIP - Mapping", values.mipMode >= 0 && values.mipMode < 3 ? kMipNames[values.mipMode] : nullptr,
          key(Action::mip));
  setting("Smooth motion", onOff(values.smoothMotion), key(Action::smooth));
  setting("Walls", onOff(values.walls), key(Action::walls));
  setting("Collision", onOff(values.collision), key(Action::collision));
  setting("Extra buffering", onOff(values.extraBuffering), key(Action::banded));
  setting("Bilinear filtering",
          values.bilinearMode >= 0 && values.bilinearMode < 4 ? kBilinearNames[values.bilinearMode] : nullptr,
          key(Action::bilinear));
  // An empty key text, not panelKeyName's "[-]", since no action belongs to this row.
  setting("Version", "2.3c", std::string());
  return out;
}
