// The bindings with their defaults and the checks of the [keys] section.
#include "app/key_bindings.h"

#include <cstring>

#include "lib/platform/keymap.h"
#include "lib/walk/key_rules.h"

namespace {

using namespace platform;

bool actionNamed(const std::string& name, Action& action) {
  const int index = walk::actionIndexNamed(name);
  if (index < 0) return false;
  action = static_cast<Action>(index);
  return true;
}

std::string nameOfKey(uint32_t key) {
  const std::string name = keyNameOf(key);
  return name.empty() ? "code " + std::to_string(key) : name;
}

}  // namespace

const char* actionName(Action action) { return walk::entryOf(action).name; }

KeyBindings::KeyBindings() {
  for (int i = 0; i < kActionCount; ++i) keys[i] = walk::kActions[i].defaultKey;
}

bool KeyBindings::actionOf(uint32_t key, Action& action) const {
  if (key == platform::VK_NONE) return false;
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
    const walk::KeyFault keyFault = walk::keyFault(action, key);
    if (key == VK_NONE || keyFault == walk::KeyFault::noKey) {
      fault(entry.line, "unknown key name \"" + entry.keyName + "\"" + keeps(action));
      continue;
    }
    if (boundOnLine[index] != 0) {
      fault(entry.line, std::string(actionName(action)) + " is bound already on line " +
                            std::to_string(boundOnLine[index]) + "; this line is ignored");
      continue;
    }
    if (keyFault == walk::KeyFault::escapeTaken) {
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
  for (int a = 0, b = 0; walk::firstSharedKey(bindings.keys, kActionCount, a, b);) {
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
  }
  return bindings;
}
