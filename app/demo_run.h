// The program after its command line was read: the plain walk, or a demo
// recorded, played or timed around the same entry.
#pragma once

#include "app/options.h"

// Runs the program; the process's exit status. A demo file that cannot be
// read or written: one line "vantorel: FILE: problem" on stderr, status 1.
int runProgram(const ProgramOptions& options);
