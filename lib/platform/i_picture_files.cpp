// Picture files on Linux: the XDG pictures folder, and new files made beside
// their name and linked into place (link never replaces a file, unlike
// rename). The PNG encoder is in i_png.cpp.
#include "lib/platform/i_picture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/platform/i_file.h"

namespace platform {
namespace {

constexpr long kMaxUserDirsBytes = 64 * 1024;

std::string reason() { return std::strerror(errno); }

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
    if (c == '\\' && at + 1 < line.size()) c = line[++at];
    value.push_back(c);
  }
  if (!closed) return {};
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

bool writeAll(int descriptor, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

void syncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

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

bool makeFolders(const std::string& folder, std::string& problem) {
  if (folder.empty()) {
    problem = "no folder to create";
    return false;
  }
  size_t at = 0;
  while (at != std::string::npos) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (part.empty()) continue;
    if (mkdir(part.c_str(), 0755) == 0) continue;
    const int made = errno;
    struct stat status {};
    if (stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    errno = made == EEXIST ? ENOTDIR : made;
    problem = "cannot create folder " + part + ": " + reason();
    return false;
  }
  return true;
}

bool saveNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                 const std::vector<uint8_t>& bytes, std::string& path, std::string& problem) {
  const std::string base = folder + "/" + stem;
  // The bytes first, under a name no one else uses: the program's id and a
  // counter make it unique within the folder.
  static unsigned serial = 0;
  const std::string temporary = base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    problem = "cannot create " + temporary + ": " + reason();
    return false;
  }
  if (!writeAll(descriptor, bytes.data(), bytes.size()) || fsync(descriptor) != 0) {
    problem = "cannot write " + temporary + ": " + reason();
    close(descriptor);
    unlink(temporary.c_str());
    return false;
  }
  if (close(descriptor) != 0) {
    problem = "cannot write " + temporary + ": " + reason();
    unlink(temporary.c_str());
    return false;
  }
  for (int number = 1; number <= 999; ++number) {
    path = base;
    if (number > 1) path.append("-").append(std::to_string(number));
    path.append(extension);
    if (link(temporary.c_str(), path.c_str()) == 0) {
      unlink(temporary.c_str());
      syncFolder(folder);
      return true;
    }
    if (errno != EEXIST) {
      problem = "cannot save " + path + ": " + reason();
      unlink(temporary.c_str());
      return false;
    }
  }
  problem = "cannot save " + base + extension + ": every name up to -999 is taken";
  unlink(temporary.c_str());
  return false;
}

std::string localTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

}  // namespace platform
