// Finding or generating the four texture files of the benchmark. Generated
// files come from the project's own texture generator, in the formats the
// game reads them in.
#include "tools/bench/texture_files.h"

#include <system_error>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"
#include "tools/textures/quantise.h"
#include "tools/textures/textures.h"

namespace bench {

namespace {

// Settles on one directory that holds the four textures and hands back its path. A requested
// directory is final, accepted or refused with a problem text; without one, the current directory
// is tried, and last a fixed folder under the system's temporary directory is filled by generate.
// The order of the names matters, because generate pairs them by index with the encoded images.
const char* const kFiles[] = {"bricks_regular.bmp", "bricks_graffity.bmp", "bricks_copyright.bmp", "ground.bmp"};

// Checks presence alone, not contents. The error_code overload turns a missing or unreadable path
// into false instead of an exception.
bool holdsTextures(const std::filesystem::path& directory) {
  std::error_code error;
  for (const char* name : kFiles)
    if (!std::filesystem::is_regular_file(directory / name, error)) return false;
  return true;
}

bool generate(const std::filesystem::path& directory) {
  using tex::kSize;
  const tex::IndexedImage graffiti = tex::quantise(tex::graffitiBricks(), 256);
  const tex::IndexedImage ground = tex::quantise(tex::stoneGround(), 256);
  // Same order as kFiles: entry 1, the RLE8 image, becomes bricks_graffity.bmp.
  const std::vector<uint8_t> files[] = {
      bmpw::encode24(kSize, kSize, tex::regularBricks()),
      bmpw::encodeRle8(kSize, kSize, graffiti.indices, graffiti.palette),
      bmpw::encode32(kSize, kSize, tex::copyrightBricks()),
      bmpw::encode8(kSize, kSize, ground.indices, ground.palette),
  };
  // Stops at the first failed write; files already written stay.
  for (int i = 0; i < 4; ++i)
    if (!bmpw::writeFile((directory / kFiles[i]).string(), files[i])) return false;
  return true;
}

}  // namespace

std::filesystem::path textureDirectory(const std::string& requested, std::string& problem) {
  std::error_code error;
  if (!requested.empty()) {
    if (holdsTextures(requested)) return std::filesystem::absolute(requested, error);
    problem = requested + " does not hold the four texture files";
    return {};
  }
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (!error && holdsTextures(here)) return here;

  const std::filesystem::path generated = std::filesystem::temp_directory_path(error) / "vantorel-bench-textures";
  std::filesystem::create_directories(generated, error);
  // An existing folder is no error, and its four files are written anew on each run that gets
  // here.
  if (error || !generate(generated)) {
    problem = "cannot generate the textures into " + generated.string();
    return {};
  }
  return generated;
}

}  // namespace bench
