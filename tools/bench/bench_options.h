// The command line of vantorel-bench: a quick run, the texture folder, the
// frame sizes, the numbers of drawing threads, and one case to restrict the
// run to (for profiling).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lib/cli/command_line.h"

namespace bench {

struct Options {
  bool quick = false;
  std::string textures;  // empty: the current folder, else generated
  int width = 0;         // 0: every size of the standard set
  int height = 0;
  // The frame sizes to time (width and height above are the first of them);
  // empty: the standard set.
  std::vector<std::pair<int, int>> sizes;
  // The numbers of drawing threads to time every case with; empty: the
  // renderer's default.
  std::vector<int> threads;
  // One case only when mode >= 0: filter mode, banded, walls, whole frame.
  int mode = -1;
  int banded = 0;
  int walls = 1;
  int whole = 0;
  // --level FILE: every case timed on this level too, beside the built-in one.
  std::string level;
};

// The option table, its setters bound to options.
cli::CommandLine commandLine(Options& options);

}  // namespace bench
