// vantorel-textures [DIR]: writes the four textures of the game into DIR
// (the current directory when none is given):
//   bricks_regular.bmp    24 bits
//   bricks_graffity.bmp   8 bits, RLE8, 256-colour palette
//   bricks_copyright.bmp  32 bits
//   ground.bmp            8 bits, uncompressed, 256-colour palette
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lib/cli/command_line.h"
#include "tools/bmp_writer/bmp_writer.h"
#include "tools/textures/quantise.h"
#include "tools/textures/textures.h"

// Handles the command line and the target folder first, then renders and encodes all four images
// in memory before the first file is written. An early failure therefore costs no rendering, and a
// failed write only sets the exit status while the loop goes on to the other files.
int main(int argc, char** argv) {
  std::vector<std::string> folders;
  const cli::CommandLine line{"vantorel-textures",
                              "Writes the four textures of the walk into DIR (the current folder when none is given):\n"
                              "bricks_regular.bmp, bricks_graffity.bmp, bricks_copyright.bmp and ground.bmp.\n",
                              {},
                              {"[DIR]", 0, 1, nullptr, &folders},
                              "Exit status: 0 when all four were written, 1 when one was not, 2 for a usage error.\n"};
  std::string problem;
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  // Help, errors and every other outcome but run end here, before folders is read; what
  // cli::answer returns becomes the exit status.
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);
  // A folder given as "" is not the same as no folder, so it is refused instead of being taken for
  // the current directory.
  if (!folders.empty() && folders[0].empty()) return cli::refuse(line.program, "an empty folder name");
  const std::filesystem::path directory = folders.empty() ? "." : folders[0];
  std::error_code error;
  // The error_code overload reports failure here instead of throwing, and a directory that already
  // exists is no error.
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", directory.c_str(), error.message().c_str());
    return 1;
  }

  using tex::kSize;
  // Kept in a variable because the encoder below needs both indices and palette from the same run.
  // 256 is also the most entries a one-byte index can address.
  const tex::IndexedImage graffiti = tex::quantise(tex::graffitiBricks(), 256);
  const tex::IndexedImage ground = tex::quantise(tex::stoneGround(), 256);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {
      {"bricks_regular.bmp", bmpw::encode24(kSize, kSize, tex::regularBricks())},
      {"bricks_graffity.bmp", bmpw::encodeRle8(kSize, kSize, graffiti.indices, graffiti.palette)},
      {"bricks_copyright.bmp", bmpw::encode32(kSize, kSize, tex::copyrightBricks())},
      {"ground.bmp", bmpw::encode8(kSize, kSize, ground.indices, ground.palette)},
  };
  int status = 0;
  for (const auto& file : files) {
    const std::string path = (directory / file.name).string();
    // A failure is noted in status without leaving the loop, and a later success does not reset
    // it.
    if (!bmpw::writeFile(path, file.bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      status = 1;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  return status;
}
