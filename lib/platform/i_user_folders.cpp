// The user's folders from the environment.
#include "lib/platform/i_user_folders.h"

#include <cstdlib>

namespace platform {

std::string userConfigFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored, as the convention says.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  return std::string();
}

}  // namespace platform
