#pragma once
// FrameStats: what --frame-stats prints at the end of a run: how long the frames took (the
// world's frame and the frame hooks, no waiting for the screen), as the median, the 99th
// percentile and the longest, in milliseconds.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct FrameTimeSummary {
    size_t frames = 0;
    double medianMs = 0;
    double p99Ms = 0;  // nearest rank: the time 99 % of the frames took at most
    double maxMs = 0;
};

/// The summary of `ms` (one entry a frame, any order); all zero for none.
FrameTimeSummary SummariseFrameTimes(std::vector<float> ms);
/// "frame times: 5400 frames, median 0.52 ms, 99th percentile 1.10 ms, longest 12.40 ms".
std::string FormatFrameTimes(const FrameTimeSummary& s);

}  // namespace engine
