// The main loop: one frame per pass while the window is active, a blocking
// wait in the message queue while it is not, and the key commands that switch
// options and the display mode.
#pragma once

#include <cstdint>

class Game;

// Virtual-key codes the loop reads.
enum VirtualKey : int32_t {
  VK_ESCAPE = 27,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_F1 = 112,
  VK_F2 = 113,
  VK_F3 = 114,
  VK_F4 = 115,
  VK_F11 = 122,
  VK_F12 = 123,
};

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

  // One frame, the ten steps from clearing the back surface to the yield.
  Outcome frame();

  // Applies the command of a key-down code; false when a display-mode change
  // was refused. Sets the game's helpDirty for every command of the table.
  bool applyKeyCommand(int32_t key);

  Game& game;
  bool flipMode = false;
};
