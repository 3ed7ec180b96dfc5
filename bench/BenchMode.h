#pragma once
// How long the benchmarks run. A plain run measures; a quick run (PEEKSHOT_BENCH_QUICK=1, as
// ./dev test sets it) runs each benchmark once, so a crash or a set-up that no longer loads
// fails the test run without the minutes a measurement takes.
#include <benchmark/benchmark.h>

namespace bench {

/// True when PEEKSHOT_BENCH_QUICK is set to anything but "" or "0".
bool Quick();
/// The least timed seconds a benchmark runs for: `seconds`, or next to nothing when quick.
double MinTime(double seconds);
/// A fixed iteration count: `iterations`, or 1 when quick.
benchmark::IterationCount Iterations(benchmark::IterationCount iterations);
/// Arguments 0 to count - 1, one run per shipped level; when quick, only the first and the last.
void EveryLevel(benchmark::internal::Benchmark* b, int count);

}  // namespace bench
