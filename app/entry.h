// The program's entry: start-up in its order, the main loop, the teardown.
#pragma once

#include "lib/platform/i_types.h"

// Only the instance handle is used. Returns 0 when the walk ended as asked
// (Escape, or the window closed), 1 when it ended on a failure whose message
// it showed (a start-up step, or a display mode that was refused), so that
// whoever started the program can tell the two apart.
int WinMain(platform::InstanceHandle instance, platform::InstanceHandle previousInstance,
            const char* commandLine, int showCommand);

// The last reported message in a modal box captioned "Error", owned by the
// window when it has one.
void showError();
