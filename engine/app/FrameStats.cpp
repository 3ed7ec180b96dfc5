/*
 * Reduces a run's frame times to a few figures by sorting a copy and reading positions in it, then
 * formats them as one line.
 */
#include "engine/app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

FrameTimeSummary SummariseFrameTimes(std::vector<float> ms) {
    FrameTimeSummary s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // An even count has two middle frames; their mean is the median.
    s.medianMs = n % 2 ? ms[n / 2] : (static_cast<double>(ms[n / 2 - 1]) + ms[n / 2]) / 2;
    // The rank counts from 1, hence the - 1 below: 150 frames give ceil(148.5) = 149, index 148;
    // 10 frames give rank 10, the longest.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
    s.p99Ms = ms[std::clamp<size_t>(rank, 1, n) - 1];
    s.maxMs = ms.back();
    return s;
}

std::string FormatFrameTimes(const FrameTimeSummary& s) {
    char line[160];
    std::snprintf(line, sizeof line, "frame times: %zu frames, median %.3f ms, 99th percentile %.3f ms, longest %.3f ms",
                  s.frames, s.medianMs, s.p99Ms, s.maxMs);
    return line;
}

}  // namespace engine
