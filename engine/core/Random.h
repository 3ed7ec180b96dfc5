#pragma once
// Random: the seeded generator the game draws from (`--seed`). Floats are uniform in
// [a, b] with both ends included; integers are uniform in [a, b) with b excluded.
#include <cstdint>

namespace engine {

struct Random {
    /// Restart the sequence from `seed`.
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
