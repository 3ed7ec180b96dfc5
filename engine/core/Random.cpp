#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937 g_rng{12345u};
}

void Random::InitState(uint64_t seed) { g_rng.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

uint32_t Random::NextU32() { return static_cast<uint32_t>(g_rng()); }

float Random::Value() {
    // Dividing by 2^32-1 (not 2^32) lets both 0 and 1 come out.
    return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}

float Random::Range(float a, float b) {
    const double u = static_cast<double>(NextU32()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every integer equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do r = NextU32(); while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

}  // namespace engine
