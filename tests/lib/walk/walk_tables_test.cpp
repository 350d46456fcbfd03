// The walk's shared tables: the rules every set of bindings keeps, checked
// in one place for the [keys] section and the demo header alike, and the
// display modes with their actions.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "lib/walk/actions.h"
#include "lib/walk/display_modes.h"
#include "lib/walk/key_rules.h"

namespace {

using walk::Action;

// The array is returned by value, so each case can spoil its own copy without touching the next
// one's.
std::array<uint8_t, walk::kActionCount> defaultKeys() {
  std::array<uint8_t, walk::kActionCount> keys{};
  for (int i = 0; i < walk::kActionCount; ++i) keys[static_cast<size_t>(i)] = walk::kActions[i].defaultKey;
  return keys;
}

// Returns a reference, so assigning to the result rebinds the action in the caller's array. The
// slot comes from indexOf, the same position that kActions and checkKeys count in.
uint8_t& keyOf(std::array<uint8_t, walk::kActionCount>& keys, Action action) {
  return keys[static_cast<size_t>(walk::indexOf(action))];
}

TEST(KeyRules, EachBrokenRuleIsNamedWithItsActions) {
  struct Case {
    const char* name;
    std::function<void(std::array<uint8_t, walk::kActionCount>&)> change;
    const char* problem;  // none: the keys are good
  };
  // Moving every key by 128 wraps within a byte, so different keys stay different: 87 becomes 215,
  // and 200 would become 72. Only 128 would turn into 0 and only 155 into Escape's 27.
  const Case cases[] = {
      {"the defaults", [](auto&) {}, nullptr},
      {"every key moved", [](auto& k) { for (auto& key : k) key = static_cast<uint8_t>(key + 128); }, nullptr},
      {"leave on another key", [](auto& k) { keyOf(k, Action::leave) = 'Q'; }, nullptr},
      {"an action without a key", [](auto& k) { keyOf(k, Action::eyeUp) = 0; }, "bad key 0 for eye_up"},
      {"Escape on another action", [](auto& k) { keyOf(k, Action::screenshot) = 27; },
       "Escape bound to screenshot; it only leaves"},
      {"Escape on an action while leave keeps it", [](auto& k) { keyOf(k, Action::forward) = 27; },
       "Escape bound to forward; it only leaves"},
      {"one key for two actions", [](auto& k) { keyOf(k, Action::forward) = 'W'; },
       "key 87 bound to both forward and walls"},
      // The first pair in the table's order is named.
      {"two keys shared", [](auto& k) {
         // This makes a second clash, on 'B'. The message still names 72, which is 'H', so neither
         // the order of these assignments nor the size of the key decides which pair is reported.
         keyOf(k, Action::mip) = 'B';
         keyOf(k, Action::back) = 'H';
       }, "key 72 bound to both back and help"},
      {"a key on its own before a shared one", [](auto& k) {
         // The clash on 'B' stays unmentioned, because a key that is bad by itself is reported
         // ahead of a shared one.
         keyOf(k, Action::walls) = 'B';
         keyOf(k, Action::screenshot) = 0;
       }, "bad key 0 for screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto keys = defaultKeys();
    c.change(keys);
    std::string problem;
    const bool good = walk::checkKeys(keys.data(), walk::kActionCount, problem);
    EXPECT_EQ(good, c.problem == nullptr);
    // A null problem stands for the empty string, since comparing a std::string with a null
    // pointer is undefined. Good keys must therefore leave the text empty.
    EXPECT_EQ(problem, c.problem != nullptr ? c.problem : "");
  }
}

TEST(KeyRules, AKeyOnItsOwn) {
  EXPECT_EQ(walk::keyFault(Action::leave, 27), walk::KeyFault::none);
  EXPECT_EQ(walk::keyFault(Action::walls, 27), walk::KeyFault::escapeTaken);
  EXPECT_EQ(walk::keyFault(Action::walls, 0), walk::KeyFault::noKey);
  // 256 is the first value past a byte and 255 the last within it, so these two lines pin the
  // upper bound.
  EXPECT_EQ(walk::keyFault(Action::walls, 256), walk::KeyFault::noKey);
  EXPECT_EQ(walk::keyFault(Action::walls, 255), walk::KeyFault::none);
}

TEST(KeyRules, OnlyTheActionsCountedAreChecked) {
  auto keys = defaultKeys();
  // The count passed first ends just before screenshot, so its copy of forward's key is out of
  // view. The full count takes it in and fails.
  keyOf(keys, Action::screenshot) = keyOf(keys, Action::forward);
  std::string problem;
  EXPECT_TRUE(walk::checkKeys(keys.data(), walk::indexOf(Action::screenshot), problem)) << problem;
  EXPECT_FALSE(walk::checkKeys(keys.data(), walk::kActionCount, problem));
}

TEST(ActionTable, NamesAreFoundAndUnique) {
  // Getting back i for each row also proves the names unique: of two rows sharing a name, one
  // would get the other's index.
  for (int i = 0; i < walk::kActionCount; ++i) EXPECT_EQ(walk::actionIndexNamed(walk::kActions[i].name), i);
  // The table spells this action eye_up, so the enumerator's spelling finds nothing.
  EXPECT_EQ(walk::actionIndexNamed("eyeUp"), -1);
  EXPECT_EQ(walk::actionIndexNamed(""), -1);
}

// The display modes and the keys that choose them: F1 to F4, F11, F12 for
// the six 4:3 modes and F5 for the desktop mode.
TEST(DisplayModes, EachModeHasItsActionAndSize) {
  struct Case {
    const char* name;
    int width;
    int height;
    uint8_t key;
  };
  // A row's position is its mode number, so the order matters: 1152x864 is mode 4, on key 122,
  // which is F11.
  const Case modes[] = {
      {"320x240", 320, 240, 112},    {"640x480", 640, 480, 113},   {"800x600", 800, 600, 114},
      {"1024x768", 1024, 768, 115},  {"1152x864", 1152, 864, 122}, {"1280x960", 1280, 960, 123},
      {"desktop", 0, 0, 116},
  };
  // Stops the test on a mismatch, so the loop can't index past the end of modes.
  ASSERT_EQ(std::size(modes), static_cast<size_t>(walk::kDisplayModeCount));
  for (int mode = 0; mode < walk::kDisplayModeCount; ++mode) {
    const Case& c = modes[mode];
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(walk::kDisplayModes[mode].name, c.name);
    EXPECT_STREQ(walk::kDisplayModeNames[static_cast<size_t>(mode)], c.name);
    EXPECT_EQ(walk::displayModeNamed(c.name), mode);
    EXPECT_EQ(walk::kDisplayModes[mode].width, c.width);
    EXPECT_EQ(walk::kDisplayModes[mode].height, c.height);
    // The desktop mode's 0 by 0 means no fixed size, so looking that size up must give -1 and not
    // 6.
    EXPECT_EQ(walk::displayModeOfSize(c.width, c.height), c.width > 0 ? mode : -1);
    const Action action = walk::modeAction(mode);
    EXPECT_TRUE(walk::isModeAction(action));
    EXPECT_EQ(walk::modeOfAction(action), mode);
    EXPECT_EQ(walk::entryOf(action).defaultKey, c.key);
  }
  EXPECT_EQ(walk::kDesktopDisplayMode, 6);
  EXPECT_EQ(walk::kStartDisplayMode, 1);
  EXPECT_FALSE(walk::isModeAction(Action::walls));
  EXPECT_FALSE(walk::isModeAction(Action::leave));
  // Sizes must match exactly; one row more than 640x480 finds no mode.
  EXPECT_EQ(walk::displayModeOfSize(640, 481), -1);
}

}  // namespace
