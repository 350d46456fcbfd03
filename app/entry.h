// The program's entry: start-up in its order, the main loop, the teardown.
#pragma once

#include <string>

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
