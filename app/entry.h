// The program's entry: start-up in its order, the main loop, the teardown.
#pragma once

#include "lib/platform/i_types.h"

// Only the instance handle is used. Always returns 0.
int WinMain(platform::InstanceHandle instance, platform::InstanceHandle previousInstance,
            const char* commandLine, int showCommand);

// The last reported message in a modal box captioned "Error", owned by the
// window when it has one.
void showError();
