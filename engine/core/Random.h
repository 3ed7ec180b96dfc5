#pragma once
// Random: the seeded generator the game draws from (`--seed`). Floats are uniform in
// [a, b] with both ends included; integers are uniform in [a, b) with b excluded.
// Every world has its own sequence (World::random()); the static calls draw from the
// current world's, so two worlds, or two tests, never disturb each other's draws.
#include <cstdint>
#include <random>

namespace engine {

/// One seeded sequence of random numbers.
class RandomGenerator {
public:
    /// A sequence started from `seed`.
    explicit RandomGenerator(uint64_t seed = kDefaultSeed) { Seed(seed); }
    /// Restarts the sequence from `seed` (both halves of it count).
    void Seed(uint64_t seed);
    /// Uniform float in [a, b], both ends included (a > b is allowed: the range is swapped).
    float Range(float a, float b);
    /// Uniform integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    /// Uniform float in [0, 1], both ends included.
    float Value();
    /// Raw 32 random bits.
    uint32_t NextU32();

    /// The seed of a world nobody seeded.
    static constexpr uint64_t kDefaultSeed = 12345u;

private:
    std::mt19937 rng_;
};

/// The current world's generator (asserts there is a current world).
struct Random {
    /// Restart the current world's sequence from `seed`.
    static void InitState(uint64_t seed);
    /// Uniform float in [a, b], both ends included (a > b is allowed: the range is swapped).
    static float Range(float a, float b);
    /// Uniform integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// Raw 32 random bits.
    static uint32_t NextU32();
};

}  // namespace engine
