// Picture files on Linux: the XDG pictures folder and the local time stamp
// (the PNG encoder, on libpng, is in i_png.cpp).
#include "lib/platform/i_picture_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/platform/i_file.h"

namespace platform {
namespace {

constexpr long kMaxUserDirsBytes = 64 * 1024;

// The value of XDG_PICTURES_DIR in one line of user-dirs.dirs, with "$HOME"
// put in; empty when the line sets something else or is not of the form
// XDG_PICTURES_DIR="$HOME/..." or XDG_PICTURES_DIR="/...".
std::string picturesDirOfLine(const std::string& line, const std::string& home) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return {};
  static const char kKey[] = "XDG_PICTURES_DIR=\"";
  if (line.compare(at, sizeof kKey - 1, kKey) != 0) return {};
  at += sizeof kKey - 1;
  std::string value;
  bool closed = false;
  for (; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      closed = true;
      break;
    }
    // A backslash makes the next character literal, so \" joins the value instead of ending it.
    if (c == '\\' && at + 1 < line.size()) c = line[++at];
    value.push_back(c);
  }
  if (!closed) return {};
  // For home /home/u, "$HOME/Bilder" becomes /home/u/Bilder: substr(5) drops the five characters
  // of $HOME. A value such as "$HOMEWORK/x" is not expanded and is refused below because it does
  // not start with '/'.
  if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
    if (home.empty()) return {};
    value = home + value.substr(5);
  }
  if (value.empty() || value[0] != '/') return {};
  return value;
}

std::string picturesDirOfUserDirs(const std::string& configFolder, const std::string& home) {
  const std::string name = configFolder + "/user-dirs.dirs";
  std::FILE* stream = openRegularFileForReading(name.c_str());
  if (stream == nullptr) return {};
  std::string found;
  std::string line;
  long total = 0;
  int c;
  // The end of the file is tested before the count goes up, so total is the number of bytes read.
  // A file of exactly 65536 bytes is accepted; byte 65537 ends the loop with total above the
  // limit.
  while ((c = std::fgetc(stream)) != EOF && ++total <= kMaxUserDirsBytes) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    const std::string value = picturesDirOfLine(line, home);
    if (!value.empty()) found = value;  // the last setting counts, as in the shell
    line.clear();
  }
  if (total <= kMaxUserDirsBytes) {
    // A last line without a newline is still waiting in line here; after a final newline line is
    // empty and yields nothing.
    const std::string value = picturesDirOfLine(line, home);
    if (!value.empty()) found = value;
  } else {
    found.clear();  // a file this long is not a user-dirs file
  }
  std::fclose(stream);
  return found;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// Relative values in the environment count as unset. The folder returned is not checked to exist.
std::string picturesFolder() {
  const char* environment = std::getenv("XDG_PICTURES_DIR");
  if (environment != nullptr && environment[0] == '/') return withoutTrailingSlashes(environment);
  const char* homeValue = std::getenv("HOME");
  const std::string home = homeValue != nullptr && homeValue[0] == '/' ? withoutTrailingSlashes(homeValue) : "";
  const char* configValue = std::getenv("XDG_CONFIG_HOME");
  std::string config;
  if (configValue != nullptr && configValue[0] == '/') {
    config = withoutTrailingSlashes(configValue);
  } else if (!home.empty()) {
    config = home + "/.config";
  }
  if (!config.empty()) {
    const std::string fromFile = picturesDirOfUserDirs(config, home);
    if (!fromFile.empty()) return withoutTrailingSlashes(fromFile);
  }
  if (home.empty()) return {};
  return home + "/Pictures";
}

std::string localTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char text[32];
  // The usual result is 19 characters and contains no slash, so it can serve as a file stem.
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

}  // namespace platform
