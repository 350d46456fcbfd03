// The main loop: one frame per pass while the window is active, a blocking
// wait in the message queue while it is not, and the commands that switch
// options and the display mode. Keys are looked up in the bindings, so the
// commands follow the [keys] section of the settings; the pad, when one is
// plugged in, walks and turns beside the keys and the mouse.
#pragma once

#include <cstdint>

#include "app/drawing_pace.h"
#include "app/frame_limiter.h"
#include "app/key_bindings.h"
#include "app/pad_controls.h"

class DesktopSizeSource;
class Game;
class LevelChanges;
class LiveLevels;
class ScreenshotWriter;

class MainLoop {
 public:
  enum class Outcome {
    running,       // the loop goes on
    ended,         // Escape (or the leave key, or the pad's Back), or the window was destroyed
    modeRefused,   // a display-mode change failed; the caller shows the error
  };

  // The game's panel and hint name the keys of these bindings.
  explicit MainLoop(Game& game);
  // Every drawing thread takes part again once the loop, which paced them,
  // is gone.
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs until the loop ends: Escape, the window destroyed, or a refused mode.
  Outcome run();

  // One pass: a frame when the window is active, else a re-measured time step
  // and a wait for the next message; then the message drain.
  Outcome pass();

  // One frame, from reading the input to the yield (the 3D view covers the
  // back surface, so it is not cleared first).
  Outcome frame();

  // Applies the command bound to a key-down code; false when a display-mode
  // change was refused. Sets the game's helpDirty for every command.
  bool applyKeyCommand(int32_t key);
  bool applyCommand(Action action);

  // Sets the display mode of walk::kDisplayModes; the desktop mode takes
  // the size of the window's drawable area. False when the screen refused
  // it (its message is in the error sink). The game keeps the mode.
  bool setDisplayMode(int mode);
  // In the desktop mode, a new display mode when the window's drawable size
  // changed; false when it was refused.
  bool followWindowSize();

  Game& game;
  bool flipMode = false;
  KeyBindings bindings;
  PadControls pad;
  MouseTurn mouse;
  // Where the screenshot key sends the frame; none: the key does nothing.
  ScreenshotWriter* screenshots = nullptr;
  // Where the desktop mode's size comes from instead of the window (a demo
  // session); none: the window's drawable size.
  DesktopSizeSource* desktopSizes = nullptr;
  // Where new levels come from at the start of each pass (dropped files,
  // saves of the level file, or a demo's levels); none: the level stays.
  LevelChanges* levels = nullptr;
  // The walk's own level changes, which a recording notes; none in tests
  // that drive the loop alone.
  LiveLevels* liveLevels = nullptr;
  // The most frames per second while presenting by copy; 0 for no limit.
  int32_t fpsLimit = 0;
  // The threads that draw each frame; 0: the renderer's default.
  int32_t drawingThreads = 0;
  // The walk gives up its time slice after each frame; a timedemo, which
  // measures the drawing, does not (unless its frame rate is limited).
  bool yieldEachFrame = true;
  FrameLimiter limiter;
  // Frames held to the limit or the display draw on as few of the threads
  // as keep up (DrawingPace); a timedemo, which measures the drawing, takes
  // every thread.
  bool paceDrawingThreads = true;
  DrawingPace drawingPace;
  // The pictures are a demo's (recorded or played): they show only what the
  // demo's format holds, so no notices and no pad on the panel.
  bool demoPictures = false;
  // The language setting as given (app/language.h's LanguageChoice); the
  // game holds the language it gives.
  int32_t languageChoice = 0;

 private:
  bool leaveSeen() const;
  // A notice, and the panel rebuilt, when a pad was connected or removed.
  void notePads();
  bool desktopSize(int& width, int& height) const;
  // Sets the threads of the next frame from this one's drawing, which began
  // at drawStart and took `drawing` nanoseconds.
  void paceThreads(int64_t drawStart, int64_t drawing);
  int64_t lastDrawStart = 0;
  bool leaveRequested = false;
  int padsSeen = 0;
};
