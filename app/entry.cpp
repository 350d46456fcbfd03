// The entry: opens the window, takes the display, creates the mouse, opens
// the pads, builds the game, runs the main loop and tears down (pictures
// still being written are finished first). Any start-up failure shows the
// last reported message and ends the program.
#include "app/entry.h"

#include "app/demo_session.h"
#include "app/globals.h"
#include "app/main_loop.h"
#include "app/screenshot.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"
#include "world/game.h"

void showError() {
  platform::showErrorBox(window.handle, errorSink.lastMessage(), "Error");
}

int WinMain(platform::InstanceHandle instance, platform::InstanceHandle, const char*, int) {
  if (!window.open("Vantorel", instance)) {
    showError();
    return 1;
  }
  if (!screen.create(nullptr) || !screen.setMode(window.handle, 0, 640, 480, 32) ||
      !input.create(&window, false, true)) {
    showError();
    return 1;
  }

  // Pads are a bonus: without joystick support the walk goes on without them.
  input.openPads();

  DemoSession* demo = entryDemo();
  if (demo != nullptr) demo->beforeGame();

  // Texture loads that fail leave their walls empty; start-up goes on.
  Game* game = new Game(&screen);
  platform::hideCursor();

  ScreenshotWriter screenshots;
  MainLoop loop(*game);
  loop.screenshots = &screenshots;
  int status = 0;
  if (demo != nullptr && !demo->beforeLoop(loop)) {
    showError();
    status = 1;
  } else if (loop.run() == MainLoop::Outcome::modeRefused) {
    showError();
    status = 1;
  }
  if (demo != nullptr) demo->afterLoop(loop);

  delete game;
  return status;
}
