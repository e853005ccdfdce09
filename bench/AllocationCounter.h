// Counts the heap allocations of a benchmark binary that links
// AllocationCounter.cpp: every form of operator new is replaced by one that
// counts, so a benchmark can say how many allocations its measured step
// makes (the targets that ask for none).
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
int64_t HeapAllocations();

} // namespace bench
