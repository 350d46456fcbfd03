// Faults a test makes the file services report in place of doing their
// work: a full disk, a file system that refuses to create, to sync or to
// rename, one without hard links, a denied open (root ignores permission
// bits, so such faults cannot otherwise be caused in-process). This library
// is linked into tests only; the shipping programs have no fault code.
#pragma once

#include <cstdint>

#include "lib/platform/file_fault_hook.h"

namespace platform::faults {

// The next `times` times the step is reached it fails with errorNumber
// (ENOSPC, EROFS, EACCES, EPERM, ...). Steps other than kWrite do nothing
// when they fail.
void failStep(FileStep step, int errorNumber, int times = 1);

// Writes of new file versions succeed for `bytes` more bytes in all (the
// one that crosses the mark writes only its part), then fail with
// errorNumber until cleared.
void failWritesAfter(int64_t bytes, int errorNumber);

// No file fault pending.
void clear();

// Clears the faults when it goes out of scope, so that a failed test
// leaves none behind for the next.
struct ClearedAtEnd {
  ClearedAtEnd() = default;
  ClearedAtEnd(const ClearedAtEnd&) = delete;
  ClearedAtEnd& operator=(const ClearedAtEnd&) = delete;
  ~ClearedAtEnd() { clear(); }
};

}  // namespace platform::faults
