// The whole check of a set of bindings.
#include "lib/walk/key_rules.h"

namespace walk {

// Stops at the first fault, so problem names just one, and it is left untouched when the result is
// true.
bool checkKeys(const uint8_t* keys, int count, std::string& problem) {
  for (int i = 0; i < count && i < kActionCount; ++i) {
    switch (keyFault(kActions[i].action, keys[i])) {
      case KeyFault::none: break;
      // A uint8_t cannot exceed 255, so here this case means key 0.
      case KeyFault::noKey:
        problem = "bad key " + std::to_string(keys[i]) + " for " + kActions[i].name;
        return false;
      case KeyFault::escapeTaken:
        problem = std::string("Escape bound to ") + kActions[i].name + "; it only leaves";
        return false;
    }
  }
  int first = 0;
  int second = 0;
  // Comes after the single-key checks, so two actions both holding 0 are reported as a bad key,
  // not as a shared one.
  if (firstSharedKey(keys, count, first, second)) {
    problem = "key " + std::to_string(keys[first]) + " bound to both " + kActions[first].name + " and " +
              kActions[second].name;
    return false;
  }
  return true;
}

}  // namespace walk
