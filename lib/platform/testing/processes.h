// Processes for the tests of the file services: a writer killed mid-save,
// the id of a process that has ended and of one that runs. Tests include no
// system headers, so these are made here.
#pragma once

#include <cstddef>
#include <string>

namespace platform::processes {

// Starts a process that replaces path again and again, each time with
// `bytes` bytes all of one value (alternating 'a' and 'b'), until it is
// killed. Its process id, or -1.
int startEndlessSaver(const std::string& path, size_t bytes);

// Kills the process with SIGKILL and waits until it has ended, so that its
// id names no process any more. False when it cannot.
bool killAndReap(int processId);

// The id of a process that has ended (and been waited for); -1 when none
// could be started.
int endedProcessId();

// The id of the process that started this one: a process that runs.
int parentProcessId();

}  // namespace platform::processes
