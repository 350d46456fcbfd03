// File events on Linux: the queue of dropped paths, and the watch on a
// file's folder through inotify, read without blocking.
#include "lib/platform/i_file_events.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

namespace platform {
namespace {

std::deque<std::string>& dropped() {
  static std::deque<std::string> queue;
  return queue;
}

// The folder and the name of a path ("." for a plain name).
void splitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

}  // namespace

void noteDroppedFile(const char* path) {
  if (path != nullptr && dropped().size() < 64) dropped().emplace_back(path);
}

bool takeDroppedFile(std::string& path) {
  if (dropped().empty()) return false;
  path = std::move(dropped().front());
  dropped().pop_front();
  return true;
}

void forgetDroppedFiles() { dropped().clear(); }

FileWatch::~FileWatch() { stop(); }

void FileWatch::stop() {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
  folderWatch = -1;
  name.clear();
}

bool FileWatch::watch(const std::string& path, std::string& reason) {
  stop();
  std::string folder;
  splitPath(path, folder, name);
  descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    name.clear();
    return false;
  }
  // The folder, not the file: an editor that saves by renaming a new file
  // over the old one would end a watch on the file itself.
  folderWatch = inotify_add_watch(descriptor, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  if (folderWatch < 0) {
    reason = std::strerror(errno);
    stop();
    return false;
  }
  return true;
}

bool FileWatch::changed() {
  if (descriptor < 0) return false;
  bool seen = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: nothing more now
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && name == event->name) seen = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return seen;
}

}  // namespace platform
