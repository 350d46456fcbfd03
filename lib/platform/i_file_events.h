// File events of the platform seam: the files the user dropped on a window
// (each also posts WM_DROPFILES, so that a blocking wait ends), and a watch
// on one file that tells when it was saved anew, however the editor saves
// (written in place, or a new file renamed over it).
#pragma once

#include <string>

namespace platform {

// --- Dropped files -----------------------------------------------------------

// The back ends note each dropped file's path, in the order of the drops.
void noteDroppedFile(const char* path);
// The oldest dropped path not yet taken; false when there is none.
bool takeDroppedFile(std::string& path);
void forgetDroppedFiles();

// --- A watched file ------------------------------------------------------------

class FileWatch {
 public:
  FileWatch() = default;
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches the file at path (the folder it lies in, for its name); any
  // watch before is ended. False with the system's reason.
  bool watch(const std::string& path, std::string& reason);
  // True once for every round of saves since the last call: the file was
  // written and closed, or another file was moved to its name. Never blocks.
  bool changed();
  void stop();
  bool watching() const { return descriptor >= 0; }

 private:
  int descriptor = -1;
  int folderWatch = -1;
  std::string name;
};

}  // namespace platform
