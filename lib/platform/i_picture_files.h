// Picture files of the platform seam: 8-bit RGB pixels encoded as a
// compressed PNG (libpng), the user's pictures folder, and the time stamp a
// picture's name carries. Saving them is the file service's (i_file_write.h).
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

// The local date and time now as "YYYY-MM-DD_HH-MM-SS".
std::string localTimeStamp();

}  // namespace platform
