// The keys of the walk's actions: one key per action, the defaults those of
// the action table, and the [keys] section of the settings file that binds
// any action to any key by SDL's name for it. The main loop looks up actions
// here instead of naming keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/walk/actions.h"

// The actions and their defaults are the table of lib/walk/actions.h.
using walk::Action;
using walk::kActionCount;

// The action's name in the [keys] section ("forward", "walls", "mode_640x480").
const char* actionName(Action action);

struct KeyBindings {
  // Virtual-key code (1 .. 255) per action.
  uint32_t keys[kActionCount];

  // The defaults of the action table.
  KeyBindings();

  uint32_t key(Action action) const { return keys[static_cast<int>(action)]; }
  // The action bound to this key, or none (false); a key of VK_NONE (an
  // action a demo's format does not hold) is bound to nothing.
  bool actionOf(uint32_t key, Action& action) const;
};

// One "name = key" line of the [keys] section.
struct KeyLine {
  int line = 0;
  std::string action;
  std::string keyName;
};

// The bindings of the [keys] section of file: the defaults, with each line's
// key put in. A line naming an unknown action, a key SDL does not know, or a
// key another action already has, and a line binding Escape to anything but
// leave (Escape always leaves), adds one problem "FILE:LINE: fault" to
// problems and keeps the default for that action. A line's action bound
// again on a later line: the later line is at fault.
KeyBindings bindingsOf(const std::vector<KeyLine>& lines, const std::string& file, std::vector<std::string>& problems);
