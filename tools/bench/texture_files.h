// Where the benchmark takes its four texture files from: a given directory,
// the current one when it holds them, or a temporary one they are generated
// into.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

// Empty with a description when no directory with the four files can be had.
std::filesystem::path textureDirectory(const std::string& requested, std::string& problem);

}  // namespace bench
