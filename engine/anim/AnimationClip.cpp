#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

size_t ClipTrack::KeyAt(float t) const {
    if (times.empty()) return 0;
    // Last key whose time is at or before t (with the same slack the events use).
    auto it = std::upper_bound(times.begin(), times.end(), t + 1e-6f);
    if (it == times.begin()) return 0;
    return static_cast<size_t>(it - times.begin()) - 1;
}

Vector3 AnimationClip::SampleVector(const ClipTrack& track, float t) {
    const auto& ts = track.times;
    const auto& vs = track.vectors;
    if (ts.empty() || vs.size() != ts.size()) return {};
    if (t <= ts.front()) return vs.front();
    if (t >= ts.back()) return vs.back();
    auto it = std::upper_bound(ts.begin(), ts.end(), t);
    const size_t hi = static_cast<size_t>(it - ts.begin());
    const size_t lo = hi - 1;
    const float span = ts[hi] - ts[lo];
    const float u = span > 0 ? (t - ts[lo]) / span : 1.0f;
    const Vector3 a = vs[lo], b = vs[hi];
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

Vector3 AnimationClip::SampleVectorHeld(const ClipTrack& track, float t, float& from, float& to, int& key) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const auto& ts = track.times;
    const auto& vs = track.vectors;
    if (ts.empty() || vs.size() != ts.size()) {
        from = -kInf;
        to = kInf;
        key = -1;
        return {};
    }
    // Before the first key and after the last one the end keys hold.
    if (t <= ts.front()) {
        from = -kInf;
        to = std::nextafter(ts.front(), kInf);
        key = 0;
        return vs.front();
    }
    if (t >= ts.back()) {
        from = std::nextafter(ts.back(), -kInf);
        to = kInf;
        key = static_cast<int>(ts.size()) - 1;
        return vs.back();
    }
    const size_t hi = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
    const size_t lo = hi - 1;
    const Vector3 v = SampleVector(track, t);
    // Between two equal (finite) keys the blend adds exactly zero, so every time strictly
    // inside the stretch gives the same bits.
    const Vector3 a = vs[lo], b = vs[hi];
    const bool held = a.x == b.x && a.y == b.y && a.z == b.z && std::signbit(a.x) == std::signbit(b.x) &&
                      std::signbit(a.y) == std::signbit(b.y) && std::signbit(a.z) == std::signbit(b.z) &&
                      std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
    if (held) {
        // The stretch starts at its first key, unless that is the track's first key, where
        // the key itself is given bare (a -0 there would read back as 0 inside).
        from = ts[lo] > ts.front() ? std::nextafter(ts[lo], -kInf) : ts[lo];
        to = ts[hi];
    } else {
        from = to = 0;
    }
    key = -1;
    return v;
}

float AnimationClip::LocalTime(double stateTime) const {
    if (length <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(stateTime, length));
    double t = std::fmod(stateTime, static_cast<double>(length));
    if (t < 0) t += length;
    return static_cast<float>(t);
}

}  // namespace engine
