/*
 * Pure gain arithmetic without state; Compute combines the roll-off with levels that are already
 * linear.
 */
#include "engine/audio/AudioGain.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioGain::DecibelsToLinear(float db) {
    if (!(db > kSilentDb)) return 0.0f;  // NaN is silent too
    return std::pow(10.0f, db / 20.0f);
}

float AudioGain::LinearToDecibels(float level) {
    // With a floor of -80 dB this is 0.0001.
    static const float kSilentLevel = std::pow(10.0f, kSilentDb / 20.0f);
    if (!(level > kSilentLevel)) return kSilentDb;
    return 20.0f * std::log10(level);
}

float AudioGain::LinearRolloff(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    // Reached only when min < distance < max, so the divisor is positive. With 2 and 10, distance
    // 4 gives 0.75.
    return (maxDistance - distance) / (maxDistance - minDistance);
}

float AudioGain::Compute(float volume, float volumeScale, float groupLevel, float spatialBlend, float distance,
                         float minDistance, float maxDistance) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    const float rolloff = blend > 0 ? LinearRolloff(distance, minDistance, maxDistance) : 1.0f;
    const float spatial = 1.0f + (rolloff - 1.0f) * blend;
    // A roll-off of 0.75 at blend 0.5 makes spatial 0.875.
    const float g = std::max(0.0f, volume) * std::max(0.0f, volumeScale) * std::max(0.0f, groupLevel) * spatial;
    return std::isfinite(g) ? g : 0.0f;
}

}  // namespace engine
