// Files the program writes, all through one service: folders made with the
// mode their caller gives, a new version of a file written beside it and put
// in its place whole (the settings, demos, the tools' pictures and
// textures), and a new file saved under a name no file has yet
// (screenshots). Every temporary file is named
//   NAME.tmp-PID-SEED-COUNTER
// beside the file it stands for; a save removes the temporary files of
// processes that no longer run, so a program killed mid-save leaves nothing
// behind for long. Failures are remembered for lastFileErrorText (i_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Makes the folder and every missing parent with this mode (0700 for the
// user's settings, 0755 for pictures). An existing folder is fine. False
// with problem "cannot create folder F: why" when a part cannot be made or
// is not a folder.
bool makeFolders(const std::string& folder, unsigned mode, std::string& problem);

// The folder part of path: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// A new version of a file, written under a temporary name beside it and
// renamed into its place once complete and on the disk. Until then the old
// file stays as it was.
class NewFileVersion {
 public:
  NewFileVersion() = default;
  ~NewFileVersion();  // discards a version not yet put in place
  NewFileVersion(const NewFileVersion&) = delete;
  NewFileVersion& operator=(const NewFileVersion&) = delete;

  // Creates the new, empty version of path beside it, with the permissions
  // of the file it replaces (a new file gets those of the user's umask). A
  // symbolic link is followed: the file it leads to is replaced and the link
  // stays. Refused when path names something other than a regular file (a
  // device, a FIFO, a folder). False with lastFileErrorText().
  bool create(const char* path);

  // Writes all the bytes at this offset; false with lastFileErrorText(). A
  // write that failed part way may have left some of the bytes.
  bool writeAt(int64_t offset, const uint8_t* bytes, size_t size);

  // Cuts the new version to this size (never needs room on the disk).
  bool truncate(int64_t size);

  // Flushes the new version to the disk, renames it into the file's place
  // and flushes the folder, so that the rename is on the disk too. False
  // with lastFileErrorText(); the new version is removed then and the file
  // left as it was.
  bool putInPlace();

  // Closes and removes the new version; the file stays as it was.
  void discard();

  bool isOpen() const { return descriptor >= 0; }
  // The name the new version is written under.
  const std::string& temporaryPath() const { return temporary; }

 private:
  int descriptor = -1;
  std::string target;
  std::string temporary;
};

// An exclusive lock on a folder for as long as it lives, so that processes
// (or threads) that each read a file of it, change it and replace it take
// their turns instead of losing each other's changes. Waits about two
// seconds at most; without it (a file system without locks, a holder that
// hangs) it holds nothing and the update goes ahead all the same.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return descriptor >= 0; }

 private:
  int descriptor = -1;
};

// Replaces the file path with size bytes, whole or not at all (a
// NewFileVersion). A name that is a character device or a FIFO (/dev/stdout,
// a pipe) cannot be replaced and is written in place, without waiting for a
// reader. False with lastFileErrorText().
bool replaceFile(const char* path, const void* bytes, size_t size);

// Writes bytes as a new file folder/stem + extension; when that name is
// taken, folder/stem-2 + extension, -3 and so on up to -999. The bytes go
// into a temporary file and are synced first; the file then takes its name
// by a hard link, which never replaces a file. Where the file system has no
// hard links (vfat, exFAT, some FUSE file systems) the name is instead
// claimed by an exclusive create and the whole file renamed over that empty
// claim. No file is ever replaced and no half-written file carries the name.
// path receives the name used. False with a problem naming the file and why.
bool saveNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                 const std::vector<uint8_t>& bytes, std::string& path, std::string& problem);

}  // namespace platform
