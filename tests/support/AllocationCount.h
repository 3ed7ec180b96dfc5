#pragma once
// AllocationCount: how many heap allocations the test program has made so far, for tests
// that hold a path to taking no heap once warm. Under AddressSanitizer it counts through the
// sanitizer's allocation hook (its own operator new stays in place, with its checks); in
// other builds through a replaced global operator new.
#include <cstddef>

namespace engine::testing {

/// Allocations since the program started (every thread).
size_t AllocationCount();

}  // namespace engine::testing
