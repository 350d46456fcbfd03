// The program's entry: start-up in its order, the main loop, the teardown.
#pragma once

#include <string>

#include "app/main_loop.h"
#include "app/screenshot.h"
#include "lib/platform/i_types.h"

class DemoSession;
struct EntrySettings;

// A walk between its start-up and its teardown: the game, the loop that
// runs it, and where its screenshots go. WinMain opens one, runs its loop
// to the end and closes it; a page, whose loop the browser drives frame by
// frame, runs the loop's passes itself in between.
struct Walk {
  explicit Walk(Game* game);
  ~Walk();
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  Game* game;
  ScreenshotWriter screenshots;
  MainLoop loop;
  DemoSession* demo = nullptr;
  EntrySettings* run = nullptr;
  bool ready = true;  // false: a start-up step after the game was made failed (shown)
};

// The start-up in its order, with the entry's demo and settings; null when
// the window, the display or the input could not be made (the message was
// shown).
Walk* openWalk(platform::InstanceHandle instance);
// Ends the walk after its loop ended with outcome: the demo's end, the
// settings at the end, the teardown (pictures still being written are
// finished first). The exit status, as WinMain's.
int closeWalk(Walk* walk, MainLoop::Outcome outcome);

// Only the instance handle is used. Returns 0 when the walk ended as asked
// (Escape, or the window closed), 1 when it ended on a failure whose message
// it showed (a start-up step, or a display mode that was refused), so that
// whoever started the program can tell the two apart.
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
