// The program's entry: start-up in its order, the main loop, the teardown.
#pragma once

#include <string>

#include "app/main_loop.h"
#include "app/screenshot.h"
#include "app/walk_level.h"
#include "lib/platform/i_types.h"

class DemoSession;
struct EntrySettings;

// The walk of one run. It starts from settings->start (none: the defaults,
// with which the start-up is the one of a walk without settings) and leaves
// what it ended with in settings->atEnd; a demo session, when given, is
// called at its seams (app/demo_session.h). Returns 0 when the walk ended as
// asked (Escape, or the window closed), 1 when it ended on a failure whose
// message it showed (a start-up step, or a display mode that was refused),
// so that whoever started the program can tell the two apart.
int runWalk(platform::InstanceHandle instance, EntrySettings* settings, DemoSession* demo);

// A walk between its start-up and its teardown: the game, the loop that
// runs it, and where its screenshots go. runWalk opens one, runs its loop to
// the end and closes it; a page, whose loop the browser drives frame by
// frame, runs the loop's passes itself in between.
struct Walk {
  explicit Walk(Game* game);
  ~Walk();
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  Game* game;
  ScreenshotWriter screenshots;
  MainLoop loop;
  LiveLevels liveLevels;  // the levels the loop switches between
  EntrySettings* run = nullptr;
  DemoSession* demo = nullptr;
  bool ready = true;  // false: a start-up step after the game was made failed (shown)
};

// runWalk's start-up in its order; null when the window, the display or the
// input could not be made (the message was shown).
Walk* openWalk(platform::InstanceHandle instance, EntrySettings* settings, DemoSession* demo);
// Ends the walk after its loop ended with outcome: the demo's end, the
// settings at the end, the teardown (pictures still being written are
// finished first). runWalk's status.
int closeWalk(Walk* walk, MainLoop::Outcome outcome);

// The plain walk from the defaults: runWalk without settings or demo. Only
// the instance handle is used.
int WinMain(platform::InstanceHandle instance, platform::InstanceHandle previousInstance,
            const char* commandLine, int showCommand);

// The last reported message in a modal box captioned "Error", owned by the
// window when it has one. A detail (none: null) follows the message on the
// standard-error line only.
void showError(const char* detail = nullptr);

// Added to the line of a window that could not be opened, after the display
// back end's reason: how to do without a display (the timedemo's
// --headless); empty: nothing.
void setNoWindowHint(const std::string& hint);
