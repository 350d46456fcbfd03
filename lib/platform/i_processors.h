// How many processors this process may run on: the size of its affinity mask,
// which a user narrows with taskset or a container with its CPU set.
#pragma once

namespace platform {

// At least 1, also when the system cannot say.
int usableProcessorCount();

}  // namespace platform
