// Keys of your choice: the [keys] section of a settings file read through the
// walk's table, each kind of fault with the line it names and the default it
// keeps, and the main loop following the bindings (Escape always leaving).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/settings_table.h"
#include "lib/platform/keymap.h"
#include "lib/settings/settings_file.h"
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

}  // namespace
