#pragma once
// How loud a sound is heard: decibel conversions, linear distance roll-off and the one
// gain formula every back end plays with:
//   gain = volume x one-shot scale x group level x lerp(1, roll-off, spatial blend)

namespace engine {

struct AudioGain {
    /// The quietest level the mixer knows; at or below it a group is silent.
    static constexpr float kSilentDb = -80.0f;
    /// The loudest level a mixer parameter may be set to.
    static constexpr float kMaxDb = 20.0f;

    /// 10^(dB/20); exactly 0 at or below kSilentDb.
    static float DecibelsToLinear(float db);
    /// 20 log10(level); kSilentDb for levels at or below 10^(kSilentDb/20) (and for 0).
    static float LinearToDecibels(float level);
    /// 1 within `minDistance`, falling linearly to 0 at `maxDistance`, 0 beyond.
    static float LinearRolloff(float distance, float minDistance, float maxDistance);
    /// The whole formula; negative inputs count as 0 and spatial blend is clamped to 0..1.
    static float Compute(float volume, float volumeScale, float groupLevel, float spatialBlend, float distance,
                         float minDistance, float maxDistance);
};

}  // namespace engine
