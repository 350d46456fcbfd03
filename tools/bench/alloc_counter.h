// Counts the heap allocations of the whole program: the benchmark replaces
// the global allocation functions (alloc_counter.cpp) so that a frame's
// allocations can be read off around it.
#pragma once

#include <cstdint>

namespace bench {

uint64_t allocationCount();

}  // namespace bench
