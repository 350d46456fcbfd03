// The option table of vantorel-shot; every value is checked whole, nothing is
// silently truncated.
#include "tools/shot/shot_options.h"

#include "lib/cli/value_setters.h"

namespace shot {

// The setters hold references into o, so o must outlive the returned table and is filled in only
// while cli::parse runs them. The defaults in brackets in the help texts are typed by hand and
// must follow the initialisers in Options.
cli::CommandLine commandLine(Options& o) {
  return {"vantorel-shot",
          "Renders one frame of the 3D view without a window, with the textures of the\n"
          "current folder, and writes it as a 24-bit BMP (or a PNG when FILE ends in .png).\n",
          {
              // Up to 16384 on a side keeps a frame within what one buffer may hold.
              {"--size", "WxH", "frame size, 1 to 16384 on a side (640x480)", cli::size(o.width, o.height, 1, 16384)},
              {"--pos", "X,Y", "camera position in world units (4000,4000; a level's start)",
               [&o](const char* value, std::string& reason) {
                 // The flag is needed because a typed 4000,4000 equals the default: with --level,
                 // main moves the camera off the level's start only when this is set.
                 o.posGiven = true;
                 // Builds the ordinary pair setter and runs it at once, so its result and its
                 // reason pass through unchanged.
                 return cli::realPair(o.posX, o.posY)(value, reason);
               }},
              {"--heading", "H", "camera heading in radians (0.001; a level's start)",
               [&o](const char* value, std::string& reason) {
                 // Kept apart from posGiven: --level with only --heading 1.5 keeps the level's
                 // start position but turns the camera to 1.5.
                 o.headingGiven = true;
                 return cli::real(o.heading)(value, reason);
               }},
              {"--level", "FILE", "draw the level in FILE (a plain name is also looked for among the installed levels)",
               cli::path(o.level)},
              {"--eye", "E", "eye height in world units (640)", cli::real(o.eye)},
              {"--mip", "0|1|2", "MIP-mapping: off, 1, 2 (2)", cli::integer(o.mip, 0, 2)},
              {"--bilinear", "0|1|2|3", "filtering: nearest, bilinear, MMX, MMX-2 (1)", cli::integer(o.bilinear, 0, 3)},
              {"--walls", "0|1", "draw the walls (1)", cli::integer(o.walls, 0, 1)},
              {"--banded", "0|1", "draw through the band surfaces (1)", cli::integer(o.banded, 0, 1)},
              {"--out", "FILE", "the file to write (shot.bmp)", cli::path(o.out)},
          },
          {}};
}

}  // namespace shot
