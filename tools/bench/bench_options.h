// The command line of vantorel-bench: a quick run, the texture folder, one
// frame size and one case to restrict the run to (for profiling).
#pragma once

#include <string>

#include "lib/cli/command_line.h"

namespace bench {

struct Options {
  bool quick = false;
  std::string textures;  // empty: the current folder, else generated
  int width = 0;         // 0: every size of the standard set
  int height = 0;
  // One case only when mode >= 0: filter mode, banded, walls, whole frame.
  int mode = -1;
  int banded = 0;
  int walls = 1;
  int whole = 0;
};

// The option table, its setters bound to options.
cli::CommandLine commandLine(Options& options);

}  // namespace bench
