// Where the user's own folders are, by the desktop's conventions. The layers
// above get paths from here and never read the environment themselves.
#pragma once

#include <string>

namespace platform {

// The folder for programs' settings: $XDG_CONFIG_HOME when it is set to an
// absolute path, else $HOME/.config; empty when neither is known.
std::string userConfigFolder();

}  // namespace platform
