// Picture files of the platform seam: 8-bit RGB pixels encoded as a
// compressed PNG (libpng), the user's pictures folder, and a new file saved
// into a folder under a name that no file has yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// rgb: width x height x 3 bytes, red first, rows from the top. out receives
// the whole PNG file (8-bit RGB, no interlace, deflate-compressed). False with
// out empty when the size is not positive, exceeds 16384 on a side, or rgb
// does not hold exactly that many bytes, or when libpng fails.
bool encodePngRgb(int32_t width, int32_t height, const uint8_t* rgb, size_t rgbBytes, std::vector<uint8_t>& out);

// The user's pictures folder: $XDG_PICTURES_DIR when it is an absolute path;
// else XDG_PICTURES_DIR of user-dirs.dirs in $XDG_CONFIG_HOME (or
// ~/.config), a "$HOME/..." or absolute value; else $HOME/Pictures. Empty
// when none of them can be told (no HOME). Never ends in '/'.
std::string picturesFolder();

// Makes the folder and every missing parent (mode 0755). False with a reason
// ("cannot create folder F: why") when a part cannot be made or is not a
// folder.
bool makeFolders(const std::string& folder, std::string& problem);

// Writes bytes as a new file folder/stem + extension; when that name is
// taken, folder/stem-2 + extension, -3 and so on up to -999. The bytes go
// into a file created exclusively beside it, are synced, and the file is then
// linked under its name only if no file has it, so that no file is ever
// replaced and no half-written file ever carries the name. path receives the
// name used. False with a reason naming the file and the fault.
bool saveNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                 const std::vector<uint8_t>& bytes, std::string& path, std::string& problem);

// The local date and time now as "YYYY-MM-DD_HH-MM-SS".
std::string localTimeStamp();

}  // namespace platform
