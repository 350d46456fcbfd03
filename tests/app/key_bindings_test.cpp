// Keys of your choice: the [keys] section of a settings file read through the
// walk's table, each kind of fault with the line it names and the default it
// keeps, and the main loop following the bindings (every action on a key of
// its own, Escape always leaving).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/screenshot.h"
#include "app/settings_table.h"
#include "lib/platform/keymap.h"
#include "lib/settings/settings_file.h"
#include "lib/walk/actions.h"
#include "tests/app/app_fixture.h"
#include "tests/lib/image/temp_dir.h"

namespace {

using Outcome = MainLoop::Outcome;
namespace headless = platform::headless;

constexpr const char* kWasd =
    "[keys]\n"
    "forward = W\nback = S\nleft = A\nright = D\neye_up = E\neye_down = Q\n"
    "walls = K\npresent = P\nsmooth = U\ncollision = O\nbanded = N\n";

// What a settings file's [keys] gives: the bindings and every line said.
struct Read {
  KeyBindings bindings;
  std::vector<std::string> messages;
};

Read readKeys(const fixture::TempDir& dir, const std::string& text) {
  const std::string path = dir.file("settings.ini");
  std::ofstream(path, std::ios::trunc) << text;
  settings::SettingsFile file;
  Read read;
  settings::loadSettingsFile(path, walkSettingsTable(), file, read.messages);
  read.bindings = keyBindingsOfFile(file, read.messages);
  return read;
}

TEST(KeyBindingsFile, EachFaultIsOneLineAndKeepsTheDefault) {
  fixture::TempDir dir;
  const std::string path = dir.file("settings.ini");
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;  // after "PATH:"
    Action action;                      // one action to look at
    uint32_t key;                       // and the key it ends on
  };
  const Case cases[] = {
      {"the WASD block", kWasd, {}, Action::forward, 'W'},
      {"the WASD block moves walls", kWasd, {}, Action::walls, 'K'},
      {"names in any case", "[keys]\nscreenshot = f6\nforward = keypad 8\n", {}, Action::forward, platform::VK_NUMPAD0 + 8},
      {"unknown key name", "[keys]\nwalls = Wobble\n",
       {"2: 'walls': 'Wobble' is not a key name as SDL names keys (W, Up, PrintScreen, F5, Keypad 8); the default W "
        "is used"},
       Action::walls, 'W'},
      {"unknown action", "[keys]\njump = Space\nforward = Space\n", {"2: unknown key 'jump'; the line is kept and not used"},
       Action::forward, platform::VK_SPACE},
      {"key bound twice", "[keys]\nforward = Space\nback = Space\n",
       {"3: key Space is bound twice: to forward (line 2) and to back; back stays on Down"}, Action::back,
       platform::VK_DOWN},
      {"key of another action's default", "[keys]\nforward = W\n",
       {"2: key W is bound twice: to walls by default and to forward; forward stays on Up"}, Action::forward,
       platform::VK_UP},
      {"Escape to another action", "[keys]\nwalls = Escape\n",
       {"2: Escape always leaves and cannot be bound to walls; walls stays on W"}, Action::walls, 'W'},
      {"leave on another key", "[keys]\nleave = End\neye_down = PageDown\n", {}, Action::leave, platform::VK_END},
      {"action bound twice", "[keys]\nwalls = K\nwalls = J\n", {"3: 'walls' is set a second time"}, Action::walls,
       'K'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = readKeys(dir, c.text);
    std::vector<std::string> expected;
    for (const std::string& message : c.messages) expected.push_back(path + ":" + message);
    // The reader's own words for a repeated key are its own; the line must match.
    if (std::string(c.name) == "action bound twice") {
      ASSERT_EQ(read.messages.size(), 1u);
      EXPECT_EQ(read.messages[0].rfind(path + ":3: ", 0), 0u) << read.messages[0];
    } else {
      EXPECT_EQ(read.messages, expected);
    }
    EXPECT_EQ(read.bindings.key(c.action), c.key);
    // Whatever the file said, every key has at most one action.
    for (int a = 0; a < kActionCount; ++a) {
      for (int b = a + 1; b < kActionCount; ++b) EXPECT_NE(read.bindings.keys[a], read.bindings.keys[b]) << a << " " << b;
    }
  }
}

class BoundProgram : public RunningProgram {
 protected:
  void bind(const std::string& text) {
    fixture::TempDir dir;
    const Read read = readKeys(dir, text);
    ASSERT_TRUE(read.messages.empty()) << read.messages[0];
    loop->bindings = read.bindings;
  }
};

TEST_F(BoundProgram, TheLoopFollowsTheWasdBindings) {
  bind(kWasd);
  game->smoothMotion = false;
  headless::postKeyDown('W');
  headless::postKeyDown('D');
  platform::advanceFakeClockNanoseconds(10'000'000);
  frameAfterMessages();
  EXPECT_EQ(game->wallsEnabled, 1) << "W walks now";
  EXPECT_NEAR(game->velocityY, 10000.0f, 10.0f);
  EXPECT_NEAR(game->velocityX, 5000.0f, 20.0f);
  headless::postKeyUp('W');
  headless::postKeyUp('D');
  tap('K');
  frameAfterMessages();
  EXPECT_EQ(game->wallsEnabled, 0);
  EXPECT_TRUE(game->helpDirty);
  // The arrows are free keys now.
  headless::postKeyDown(platform::VK_UP);
  frameAfterMessages();
  EXPECT_NEAR(game->velocityY, 0.0f, 1.0f);
}

TEST_F(BoundProgram, EscapeLeavesWhateverLeaveIsBoundTo) {
  struct Case {
    const char* name;
    uint32_t key;
    bool tapped;
  };
  for (const Case c : {Case{"Escape held", platform::VK_ESCAPE, false}, Case{"Escape tapped", platform::VK_ESCAPE, true},
                       Case{"End held", platform::VK_END, false}, Case{"End tapped", platform::VK_END, true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    bind("[keys]\nleave = End\neye_down = PageDown\n");
    window.takeKey();  // the global window keeps the last case's key
    ASSERT_EQ(loop->pass(), Outcome::running);
    if (c.tapped) {
      tap(c.key);
    } else {
      headless::postKeyDown(c.key);
    }
    Outcome outcome = loop->pass();
    if (outcome == Outcome::running) outcome = loop->pass();  // a tapped End acts as the next frame's command
    EXPECT_EQ(outcome, Outcome::ended);
  }
}


// What the actions change, taken before and after a key press.
struct Seen {
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float climbSpeed = 0.0f;
  bool extraBuffering = false;
  bool smoothMotion = false;
  int32_t helpVisible = 0;
  int32_t bilinearMode = 0;
  int32_t mipMode = 0;
  bool flipMode = false;
  int32_t collisionEnabled = 0;
  int32_t wallsEnabled = 0;
  int displayMode = 0;
  size_t screenshots = 0;
  Outcome outcome = Outcome::running;
  bool hudHidden = false;
  bool mapVisible = false;
};

// Every action of the walk's action table bound to a key that is no
// action's default, pressed through the scripted events: the new key does
// what the action does, and the old default key no longer does it (leave's
// Escape always leaves, so it has no such check). One row per action.
class EveryActionProgram : public BoundProgram {
 protected:
  void SetUp() override {
    BoundProgram::SetUp();
    const char* previous = std::getenv("XDG_PICTURES_DIR");
    hadPictures = previous != nullptr;
    if (hadPictures) previousPictures = previous;
    setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
    writer = new ScreenshotWriter;
    loop->screenshots = writer;
  }
  void TearDown() override {
    delete writer;
    writer = nullptr;
    if (hadPictures) {
      setenv("XDG_PICTURES_DIR", previousPictures.c_str(), 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
    BoundProgram::TearDown();
  }

  Seen seen(Outcome outcome) {
    writer->finish();
    return Seen{game->velocityX,        game->velocityY,  game->climbSpeed,        game->extraBuffering,
                game->smoothMotion,     game->helpVisible, game->bilinearMode,     game->mipMode,
                loop->flipMode,         game->collisionEnabled, game->wallsEnabled, game->displayMode,
                writer->lines().size(), outcome, game->hudHidden, game->mapVisible};
  }

  // The key pressed as a person would for the action: held over one frame
  // for a held action, tapped between two frames for a command. What the
  // frame left, and what the pass's drain decided.
  Seen press(uint32_t key, bool held) {
    headless::postKeyDown(key);
    if (!held) headless::postKeyUp(key);
    platform::drainMessages();
    platform::advanceFakeClockNanoseconds(10'000'000);
    Outcome outcome = loop->pass();
    const Seen after = seen(outcome);
    if (held && outcome == Outcome::running) {
      headless::postKeyUp(key);
      platform::advanceFakeClockNanoseconds(10'000'000);
      outcome = loop->pass();  // the walk comes to rest again
    }
    return after;
  }

  fixture::TempDir pictures;
  ScreenshotWriter* writer = nullptr;
  bool hadPictures = false;
  std::string previousPictures;
};

TEST_F(EveryActionProgram, EachActionFollowsItsKeyAndLeavesItsDefault) {
  using Check = std::function<bool(const Seen& before, const Seen& after)>;
  const auto mode = [](Action action) {
    const int entry = static_cast<int>(action) - static_cast<int>(Action::mode320);
    return Check([entry](const Seen&, const Seen& after) { return after.displayMode == entry; });
  };
  struct Row {
    Action action;
    bool held;
    Check happened;
  };
  const Row rows[] = {
      {Action::forward, true, [](const Seen&, const Seen& a) { return a.velocityY > 1000.0f; }},
      {Action::back, true, [](const Seen&, const Seen& a) { return a.velocityY < -1000.0f; }},
      {Action::left, true, [](const Seen&, const Seen& a) { return a.velocityX < -1000.0f; }},
      {Action::right, true, [](const Seen&, const Seen& a) { return a.velocityX > 1000.0f; }},
      {Action::eyeUp, true, [](const Seen&, const Seen& a) { return a.climbSpeed > 1000.0f; }},
      {Action::eyeDown, true, [](const Seen&, const Seen& a) { return a.climbSpeed < -1000.0f; }},
      {Action::banded, false, [](const Seen& b, const Seen& a) { return a.extraBuffering != b.extraBuffering; }},
      {Action::smooth, false, [](const Seen& b, const Seen& a) { return a.smoothMotion != b.smoothMotion; }},
      {Action::help, false, [](const Seen& b, const Seen& a) { return a.helpVisible != b.helpVisible; }},
      {Action::bilinear, false, [](const Seen& b, const Seen& a) { return a.bilinearMode != b.bilinearMode; }},
      {Action::mip, false, [](const Seen& b, const Seen& a) { return a.mipMode != b.mipMode; }},
      {Action::present, false, [](const Seen& b, const Seen& a) { return a.flipMode != b.flipMode; }},
      {Action::collision, false,
       [](const Seen& b, const Seen& a) { return a.collisionEnabled != b.collisionEnabled; }},
      {Action::walls, false, [](const Seen& b, const Seen& a) { return a.wallsEnabled != b.wallsEnabled; }},
      {Action::mode320, false, mode(Action::mode320)},
      {Action::mode640, false, mode(Action::mode640)},
      {Action::mode800, false, mode(Action::mode800)},
      {Action::mode1024, false, mode(Action::mode1024)},
      {Action::mode1152, false, mode(Action::mode1152)},
      {Action::mode1280, false, mode(Action::mode1280)},
      {Action::modeDesktop, false, mode(Action::modeDesktop)},
      {Action::leave, false, [](const Seen&, const Seen& a) { return a.outcome == Outcome::ended; }},
      {Action::screenshot, false, [](const Seen& b, const Seen& a) { return a.screenshots == b.screenshots + 1; }},
      {Action::hud, false, [](const Seen& b, const Seen& a) { return a.hudHidden != b.hudHidden; }},
      {Action::map, false, [](const Seen& b, const Seen& a) { return a.mapVisible != b.mapVisible; }},
  };
  // One row per entry of the walk's action table.
  const auto rowOf = [&rows](walk::Action action) -> const Row* {
    for (const Row& row : rows) {
      if (row.action == action) return &row;
    }
    return nullptr;
  };
  ASSERT_EQ(std::size(rows), std::size(walk::kActions));

  // Letters and digits that are no action's default key, one per action.
  std::string freeKeys;
  for (const char key : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    bool taken = false;
    for (const walk::ActionEntry& entry : walk::kActions) taken = taken || entry.defaultKey == static_cast<uint8_t>(key);
    if (!taken) freeKeys += key;
  }
  ASSERT_GE(freeKeys.size(), std::size(walk::kActions));
  KeyBindings rebound;
  for (const walk::ActionEntry& entry : walk::kActions) {
    rebound.keys[walk::indexOf(entry.action)] = static_cast<uint32_t>(freeKeys[walk::indexOf(entry.action)]);
  }

  for (const walk::ActionEntry& entry : walk::kActions) {
    SCOPED_TRACE(entry.name);
    const Row* found = rowOf(entry.action);
    ASSERT_NE(found, nullptr) << "no row";
    const Row& row = *found;
    TearDown();
    SetUp();
    loop->bindings = rebound;
    window.takeKey();  // the global window keeps the last case's key
    game->smoothMotion = false;  // the velocities follow one frame's keys
    game->eyeHeight = 3000.0f;   // room to go down
    // A mode to leave: the small one, or for the small one the next.
    ASSERT_TRUE(loop->setDisplayMode(row.action == Action::mode320 ? 1 : 0));
    ASSERT_EQ(loop->pass(), Outcome::running);
    const Seen start = seen(Outcome::running);
    if (row.action != Action::leave) {
      const Seen byDefault = press(entry.defaultKey, row.held);
      EXPECT_FALSE(row.happened(start, byDefault)) << "the default key still acts";
      ASSERT_EQ(byDefault.outcome, Outcome::running);
    }
    const Seen before = seen(Outcome::running);
    const Seen byNewKey = press(rebound.key(row.action), row.held);
    EXPECT_TRUE(row.happened(before, byNewKey)) << "the bound key does nothing";
  }
}

}  // namespace
