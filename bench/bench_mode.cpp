#include "BenchMode.h"

#include <cstdlib>
#include <string_view>

namespace bench {

bool Quick() {
    static const bool quick = [] {
        const char* v = std::getenv("PEEKSHOT_BENCH_QUICK");
        return v && std::string_view(v) != "" && std::string_view(v) != "0";
    }();
    return quick;
}

// The library insists on a positive time; one so small ends the run after its first iteration.
double MinTime(double seconds) { return Quick() ? 1e-9 : seconds; }

benchmark::IterationCount Iterations(benchmark::IterationCount iterations) { return Quick() ? 1 : iterations; }

void EveryLevel(benchmark::internal::Benchmark* b, int count) {
    if (!Quick()) {
        b->DenseRange(0, count - 1);
        return;
    }
    b->Arg(0);
    if (count > 1) b->Arg(count - 1);
}

}  // namespace bench
