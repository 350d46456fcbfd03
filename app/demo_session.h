// A demo session: what the entry does besides the plain walk when a demo is
// recorded or played. The entry calls it at three seams of its start-up and
// teardown; the loop and the game know nothing of it.
#pragma once

#include <cstdint>
#include <string>

#include "app/key_bindings.h"
#include "lib/demo/demo_format.h"

class Game;
class MainLoop;

class DemoSession {
 public:
  virtual ~DemoSession() = default;

  // Before the game is made: the clock the game starts from.
  virtual void beforeGame() = 0;
  // After the game is made, before the loop: the starting state and the
  // listeners. False with a message in the error sink ends the program.
  virtual bool beforeLoop(MainLoop& loop) = 0;
  // After the loop ended, before the game goes.
  virtual void afterLoop(MainLoop& loop) = 0;
};

// What a fresh process starts with and the game does not set itself: no key
// pending, no key held, the frame counter's window not started.
void resetUnfixedState();

// The display mode (the desktop mode with its back surface's size), the settings, the presentation and the controls (keys,
// mouse sensitivity, pad dead zone) the loop is at now (clockStart left 0).
demo::DemoStart startStateOf(const MainLoop& loop);
// Puts the loop there: the display mode when it differs, then the settings
// and the controls. False when the mode is refused (its message is in the
// error sink).
bool applyStartState(const demo::DemoStart& start, MainLoop& loop);
// What the walk has that demos of this format do not hold: the keys of the
// newer actions, the field of view, the counter hidden, the map's
// orientation, the language. A demo's walk runs without them (as the walk
// was when the format was made); a recording gives them back at its end, so
// that the settings it saves keep them.
struct OutsideDemo {
  KeyBindings keys;
  int32_t fieldOfView = 0;
  bool hudHidden = false;
  bool mapVisible = false;
  bool mapHeadingUp = false;
  int32_t language = 0;
};
OutsideDemo outsideDemoOf(const MainLoop& loop);
void restoreOutsideDemo(const OutsideDemo& kept, MainLoop& loop);

// Puts the start's controls into the loop. The recorder puts the ones it
// recorded too, so that the walk steers by exactly what its demo holds.
void putControls(const demo::DemoStart& start, MainLoop& loop);

// The level the game is on as a demo keeps it (its text, its textures' names
// and sizes); false for the built-in level, which a demo does not carry.
bool demoLevelOf(const Game& game, bool keepCamera, demo::DemoLevel& out);
// Puts a level a demo carries in place, its textures taken by name from
// wherever the player's are (one that is missing leaves its walls empty; one
// of another size is named on standard error, since the pictures then
// differ). False with the fault line, which starts with `where`.
bool putDemoLevel(const demo::DemoLevel& level, const std::string& where, Game& game, std::string& fault);
