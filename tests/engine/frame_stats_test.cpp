// --frame-stats: the median, the 99th percentile (nearest rank) and the longest frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/FrameStats.h"

using namespace engine;

TEST(FrameStats, SummaryTable) {
    struct Case {
        std::vector<float> ms;
        size_t frames;
        double median, p99, max;
    };
    std::vector<float> hundred;  // 1..100 ms, shuffled: the 99th is 99, not the longest
    for (int i = 100; i >= 1; --i) hundred.push_back(static_cast<float>((i * 37) % 100 + 1));
    std::vector<float> spike(1000, 0.5f);  // one long frame in a thousand stays out of the 99th
    spike[500] = 40.0f;
    const std::vector<Case> cases = {
        {{}, 0, 0, 0, 0},
        {{3.0f}, 1, 3.0, 3.0, 3.0},
        {{4.0f, 1.0f}, 2, 2.5, 4.0, 4.0},  // an even count: the mean of the middle two
        {{5.0f, 1.0f, 3.0f}, 3, 3.0, 5.0, 5.0},
        {hundred, 100, 50.5, 99.0, 100.0},
        {spike, 1000, 0.5, 0.5, 40.0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const FrameTimeSummary s = SummariseFrameTimes(cases[i].ms);
        EXPECT_EQ(s.frames, cases[i].frames);
        EXPECT_DOUBLE_EQ(s.medianMs, cases[i].median);
        EXPECT_DOUBLE_EQ(s.p99Ms, cases[i].p99);
        EXPECT_DOUBLE_EQ(s.maxMs, cases[i].max);
    }
    EXPECT_EQ(FormatFrameTimes(SummariseFrameTimes({1.0f, 2.0f, 3.0f})),
              "frame times: 3 frames, median 2.000 ms, 99th percentile 3.000 ms, longest 3.000 ms");
}
