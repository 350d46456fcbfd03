// The program's global window, screen and input (the error sink and the file
// loader are declared beside their classes).
#pragma once

#include "lib/display/screen.h"
#include "lib/input/input.h"
#include "lib/input/window.h"

extern KRVWindow window;
extern KRVScreen screen;
extern KRVInput input;
