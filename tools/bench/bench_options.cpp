// The option table of vantorel-bench; every value is checked whole and against
// its range, so a mistyped case is refused instead of run.
#include "tools/bench/bench_options.h"

#include "lib/cli/value_setters.h"

namespace bench {

cli::CommandLine commandLine(Options& o) {
  return {"vantorel-bench",
          "Frame times of the renderer against a plain store loop timed beside them.\n",
          {
              {"--quick", nullptr, "fewer camera positions and pairs (a rough figure in a few seconds)",
               cli::flag(o.quick)},
              {"--textures", "DIR", "the folder with the four texture files\n(default: the current one, else generated)",
               cli::path(o.textures)},
              {"--size", "WxH", "one frame size only, 1..16384 on a side\n(default: 320x240, 640x480, 1280x960)",
               cli::size(o.width, o.height, 1, 16384)},
              {"--case", "MODE,BANDED,WALLS[,WHOLE]",
               "one case only: MODE 0..3 (filter), BANDED 0|1, WALLS 0|1, WHOLE 0|1\n"
               "(the whole frame as the loop draws it: clear, view, panel, counter, hint, present)",
               cli::integerList({{&o.mode, 0, 3}, {&o.banded, 0, 1}, {&o.walls, 0, 1}, {&o.whole, 0, 1, 0}}, 3)},
          },
          {}};
}

}  // namespace bench
