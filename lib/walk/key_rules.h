// The rules every set of bindings keeps, whoever made it (the [keys]
// section, a demo header): each action has a key 1 .. 255, no key has two
// actions, and Escape, which always leaves, is bound to nothing but leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/walk/actions.h"

namespace walk {

enum class KeyFault {
  none,
  noKey,        // 0, or above 255
  escapeTaken,  // Escape for an action other than leave
};

// What is wrong with this key for this action on its own.
constexpr KeyFault keyFault(Action action, uint32_t key) {
  if (key == 0 || key > 255) return KeyFault::noKey;
  if (key == platform::VK_ESCAPE && action != Action::leave) return KeyFault::escapeTaken;
  return KeyFault::none;
}

// The first two actions (first < second, first the lowest such) bound to
// one key in keys (the keys of the first count actions); false when every
// key has one action.
template <class Key>
constexpr bool firstSharedKey(const Key* keys, int count, int& first, int& second) {
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      if (keys[a] == keys[b]) {
        first = a;
        second = b;
        return true;
      }
    }
  }
  return false;
}

constexpr bool defaultsKeepTheRules() {
  uint8_t keys[kActionCount] = {};
  for (int i = 0; i < kActionCount; ++i) {
    keys[i] = kActions[i].defaultKey;
    if (keyFault(kActions[i].action, keys[i]) != KeyFault::none) return false;
  }
  int first = 0;
  int second = 0;
  return !firstSharedKey(keys, kActionCount, first, second);
}
static_assert(defaultsKeepTheRules(), "the default keys keep the rules");

// The whole check of the keys of the first count actions: every key on its
// own, then the keys shared. False with
// the fault ("bad key 0 for forward", "Escape bound to walls; it only
// leaves", "key 87 bound to both forward and walls") in problem.
bool checkKeys(const uint8_t* keys, int count, std::string& problem);

}  // namespace walk
