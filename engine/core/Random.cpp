/*
 * Turns raw 32-bit Mersenne Twister draws into floats and integers in a range. The static calls
 * forward to the current world's generator, so they need a current world and advance its sequence.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace engine {

// Folds the high half into the low one, as the engine seeds from 32 bits; seeds below 2^32 pass
// unchanged.
void RandomGenerator::Seed(uint64_t seed) { rng_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

uint32_t RandomGenerator::NextU32() { return static_cast<uint32_t>(rng_()); }

float RandomGenerator::Value() {
    // Dividing by 2^32-1 (not 2^32) lets both 0 and 1 come out.
    return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}

float RandomGenerator::Range(float a, float b) {
    const double u = static_cast<double>(NextU32()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int RandomGenerator::Range(int a, int b) {
    if (b <= a) return a;
    // Widened to 64 bits because b - a can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every integer equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    // For a span of 6, limit is 4294967292, so the top four values are redrawn.
    do r = NextU32(); while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

void Random::InitState(uint64_t seed) { World::Current().random().Seed(seed); }
float Random::Range(float a, float b) { return World::Current().random().Range(a, b); }
int Random::Range(int a, int b) { return World::Current().random().Range(a, b); }
float Random::Value() { return World::Current().random().Value(); }
uint32_t Random::NextU32() { return World::Current().random().NextU32(); }

}  // namespace engine
