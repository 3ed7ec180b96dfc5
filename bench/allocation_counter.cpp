// The benchmarks count heap allocations with the tests' counter (tests/support/AllocationCount.cpp,
// built into this program too): one replaced global operator new per program.
#include "support/AllocationCount.h"

namespace bench {
size_t AllocationCount() { return engine::testing::AllocationCount(); }
}  // namespace bench
