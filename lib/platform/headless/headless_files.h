// Injected faults of the file services (i_file_write.h), for tests: a disk
// that fills after so many more bytes, a file system that refuses to create.
// They act in both back ends; only tests set them.
#pragma once

#include <cstdint>

namespace platform::headless {

// Writes of new file versions succeed for `bytes` more bytes in all (the one
// that crosses the mark writes only its part), then fail with errorNumber
// (ENOSPC: a full disk, EIO) until cleared.
void failFileWritesAfter(int64_t bytes, int errorNumber);

// The next creation of a new file version fails with errorNumber (EROFS, EACCES).
void failNextFileCreate(int errorNumber);

// No file fault pending.
void clearFileFaults();

}  // namespace platform::headless
