#pragma once
// Counts heap allocations made through operator new in the benchmark binary, so a
// benchmark can report allocations per iteration. The replaced operators live in
// alloc_counter.cpp: one definition for the whole peekshot_bench executable.
#include <cstdint>

namespace bench {

/// Allocations through operator new (any form) since the program started.
uint64_t AllocationCount();

}  // namespace bench
