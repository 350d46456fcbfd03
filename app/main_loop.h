// The main loop: one frame per pass while the window is active, a blocking
// wait in the message queue while it is not, and the key commands that switch
// options and the display mode.
#pragma once

#include <cstdint>

class Game;

class MainLoop {
 public:
  enum class Outcome {
    running,       // the loop goes on
    ended,         // Escape, or the window was destroyed
    modeRefused,   // a display-mode change failed; the caller shows the error
  };

  explicit MainLoop(Game& game) : game(game) {}

  // Runs until the loop ends: Escape, the window destroyed, or a refused mode.
  Outcome run();

  // One pass: a frame when the window is active, else a re-measured time step
  // and a wait for the next message; then the message drain.
  Outcome pass();

  // One frame, from reading the input to the yield (the 3D view covers the
  // back surface, so it is not cleared first).
  Outcome frame();

  // Applies the command of a key-down code; false when a display-mode change
  // was refused. Sets the game's helpDirty for every command of the table.
  bool applyKeyCommand(int32_t key);

  Game& game;
  bool flipMode = false;
};
