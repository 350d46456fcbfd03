// Small files the program keeps for the user (its settings): read whole as
// hostile input, with the reason when they cannot be, and replaced
// atomically, so that a crash, a full disk or two programs writing at once
// leave either the old file or one whole new one.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class SmallFileRead {
  kRead,        // contents holds the whole file
  kMissing,     // nothing by that name (or a folder on the way is missing)
  kDirectory,   // a folder stands there
  kNotRegular,  // a FIFO, a device, a socket: never opened
  kUnreadable,  // exists but cannot be opened or read; reason says why
  kTooLarge,    // larger than the limit; nothing is kept
};

// Reads a regular file of at most maxBytes. The name is checked before it is
// opened and the open never blocks, so a FIFO or a device put in its place
// is refused without being touched. reason: the system's words for a failure.
SmallFileRead readSmallFile(const char* path, size_t maxBytes, std::string& contents, std::string& reason);

// Replaces path with bytes: a new file created exclusively beside it (the
// folder made when missing), written, flushed to the disk and renamed over
// the old one; a symbolic link is followed, so the file it points to is
// replaced and the link stays. The old file's permissions are kept. False
// with the system's reason; the old file is then untouched.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace platform
