// The action table with its defaults and the checks of the [keys] section.
#include "app/key_bindings.h"

#include <cstring>

#include "lib/platform/keymap.h"

namespace {

using namespace platform;

struct ActionEntry {
  const char* name;
  uint32_t defaultKey;
};

// In the order of Action.
constexpr ActionEntry kActions[kActionCount] = {
    {"forward", VK_UP},
    {"back", VK_DOWN},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"eye_up", VK_HOME},
    {"eye_down", VK_END},
    {"banded", 'B'},
    {"smooth", 'F'},
    {"help", 'H'},
    {"bilinear", 'L'},
    {"mip", 'M'},
    {"present", 'S'},
    {"collision", 'V'},
    {"walls", 'W'},
    {"mode_320x240", VK_F1},
    {"mode_640x480", VK_F1 + 1},
    {"mode_800x600", VK_F1 + 2},
    {"mode_1024x768", VK_F1 + 3},
    {"mode_1152x864", VK_F11},
    {"mode_1280x960", VK_F12},
    {"mode_desktop", VK_F1 + 4},
    {"leave", VK_ESCAPE},
    {"screenshot", VK_SNAPSHOT},
    {"hud", VK_F1 + 9},
    {"map", VK_TAB},
};

bool actionNamed(const std::string& name, Action& action) {
  for (int i = 0; i < kActionCount; ++i) {
    if (name == kActions[i].name) {
      action = static_cast<Action>(i);
      return true;
    }
  }
  return false;
}

std::string nameOfKey(uint32_t key) {
  const std::string name = keyNameOf(key);
  return name.empty() ? "code " + std::to_string(key) : name;
}

}  // namespace

const char* actionName(Action action) { return kActions[static_cast<int>(action)].name; }

KeyBindings::KeyBindings() {
  for (int i = 0; i < kActionCount; ++i) keys[i] = kActions[i].defaultKey;
}

bool KeyBindings::actionOf(uint32_t key, Action& action) const {
  if (key == VK_NONE) return false;
  for (int i = 0; i < kActionCount; ++i) {
    if (keys[i] == key) {
      action = static_cast<Action>(i);
      return true;
    }
  }
  return false;
}

KeyBindings bindingsOf(const std::vector<KeyLine>& lines, const std::string& file, std::vector<std::string>& problems) {
  const KeyBindings defaults;
  KeyBindings bindings;
  int boundOnLine[kActionCount] = {};  // 0: the default
  const auto fault = [&](int line, const std::string& text) {
    problems.push_back(file + ":" + std::to_string(line) + ": " + text);
  };
  const auto keeps = [&](Action action) {
    return std::string("; ") + actionName(action) + " stays on " + nameOfKey(defaults.key(action));
  };

  // Each line on its own: the action and the key must exist.
  for (const KeyLine& entry : lines) {
    Action action;
    if (!actionNamed(entry.action, action)) {
      fault(entry.line, "unknown action \"" + entry.action + "\" in [keys]");
      continue;
    }
    const int index = static_cast<int>(action);
    const uint32_t key = virtualKeyForName(entry.keyName.c_str());
    if (key == VK_NONE || key > 255) {
      fault(entry.line, "unknown key name \"" + entry.keyName + "\"" + keeps(action));
      continue;
    }
    if (boundOnLine[index] != 0) {
      fault(entry.line, std::string(actionName(action)) + " is bound already on line " +
                            std::to_string(boundOnLine[index]) + "; this line is ignored");
      continue;
    }
    if (key == VK_ESCAPE && action != Action::leave) {
      fault(entry.line, "Escape always leaves and cannot be bound to " + std::string(actionName(action)) + keeps(action));
      continue;
    }
    bindings.keys[index] = key;
    boundOnLine[index] = entry.line;
  }

  // Then the table as a whole: of two actions on one key, the one bound on
  // the later line (or the one bound by a line, against a default) goes back
  // to its default, until every key has at most one action. Each step puts
  // one line's action back, so this ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (int a = 0; a < kActionCount && !changed; ++a) {
      for (int b = a + 1; b < kActionCount && !changed; ++b) {
        if (bindings.keys[a] != bindings.keys[b]) continue;
        const int culprit = boundOnLine[a] > boundOnLine[b] ? a : b;
        const int other = culprit == a ? b : a;
        const Action action = static_cast<Action>(culprit);
        const std::string holder = boundOnLine[other] != 0
                                       ? std::string(actionName(static_cast<Action>(other))) + " (line " +
                                             std::to_string(boundOnLine[other]) + ")"
                                       : std::string(actionName(static_cast<Action>(other))) + " by default";
        fault(boundOnLine[culprit], "key " + nameOfKey(bindings.keys[culprit]) + " is bound twice: to " + holder +
                                        " and to " + actionName(action) + keeps(action));
        bindings.keys[culprit] = defaults.keys[culprit];
        boundOnLine[culprit] = 0;
        changed = true;
      }
    }
  }
  return bindings;
}
