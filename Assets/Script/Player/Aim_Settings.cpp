/*
 * Reads the three stored aim choices back with a check on each, and writes new ones. The setters
 * hand no value to the strips: they write the store first, then tell the strips to take it up, so
 * that order matters.
 */
#include "Player/Aim_Settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

using namespace engine;

namespace {
Prefs& Store() { return World::Current().System<Prefs>(); }

void Missing(const char* key, bool log) {
    if (log) Log::Info(std::string("No stored ") + key + ": the strip keeps its own setting");
}

void Bad(const char* key, std::string_view what, bool log) {
    if (log) Log::Warning(std::string("Stored ") + key + " " + std::string(what) + ": the strip keeps its own setting");
}
}  // namespace

std::optional<AimInputMode> Aim_Settings::StoredMode(bool log) {
    Prefs& prefs = Store();
    // The comma runs the log call first, then yields the empty result.
    if (!prefs.HasKey(kModeKey)) return Missing(kModeKey, log), std::nullopt;
    // A string of another type reads as the fallback, which no mode is called.
    const std::string name = prefs.GetString(kModeKey, "\x01");
    // Names must match exactly, case included: "absolutex" is refused.
    if (name == "AbsoluteX") return AimInputMode::AbsoluteX;
    if (name == "RelativeDrag") return AimInputMode::RelativeDrag;
    // The joined text is a temporary string that lives until Bad returns, as long as the
    // string_view needs it.
    Bad(kModeKey, name == "\x01" ? "is not a string" : "\"" + name + "\" is no aim mode", log);
    return std::nullopt;
}

std::optional<float> Aim_Settings::StoredSensitivity(bool log) {
    Prefs& prefs = Store();
    if (!prefs.HasKey(kSensitivityKey)) return Missing(kSensitivityKey, log), std::nullopt;
    // The store never holds a NaN, so a NaN back means the value is not a number.
    const float v = prefs.GetFloat(kSensitivityKey, std::nanf(""));
    if (std::isnan(v)) return Bad(kSensitivityKey, "is not a number", log), std::nullopt;
    // Both bounds are accepted. A value beyond them is refused, not clamped: 2.5 gives nothing
    // rather than 2. Infinity ends here too.
    if (v < kMinSensitivity || v > kMaxSensitivity) {
        Bad(kSensitivityKey, std::to_string(v) + " is outside " + std::to_string(kMinSensitivity) + " .. " +
                                 std::to_string(kMaxSensitivity), log);
        return std::nullopt;
    }
    return v;
}

std::optional<bool> Aim_Settings::StoredInvert(bool log) {
    Prefs& prefs = Store();
    if (!prefs.HasKey(kInvertKey)) return Missing(kInvertKey, log), std::nullopt;
    // A bool reads the same whatever the fallback; anything else reads as the fallback.
    const bool a = prefs.GetBool(kInvertKey, false), b = prefs.GetBool(kInvertKey, true);
    // A stored true reads true twice; a stored string reads false, then true, and is refused.
    if (a != b) return Bad(kInvertKey, "is not true or false", log), std::nullopt;
    return a;
}

void Aim_Settings::SetMode(AimInputMode mode) {
    Store().SetString(kModeKey, mode == AimInputMode::AbsoluteX ? "AbsoluteX" : "RelativeDrag");
    Store().SaveIfChanged();
    ApplyToAllStrips();
}

void Aim_Settings::SetSensitivity(float sensitivity) {
    // std::clamp would pass a NaN through and turn infinity into a bound, so both are dropped and
    // the earlier choice stands.
    if (!std::isfinite(sensitivity)) return;
    // 3 is stored as 2 and 0.1 as 0.5, which StoredSensitivity accepts.
    Store().SetFloat(kSensitivityKey, std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity));
    Store().SaveIfChanged();
    ApplyToAllStrips();
}

void Aim_Settings::SetInvert(bool invert) {
    Store().SetBool(kInvertKey, invert);
    Store().SaveIfChanged();
    ApplyToAllStrips();
}

void Aim_Settings::ApplyToAllStrips() {
    for (Slider_Touch* strip : World::Current().FindObjectsByType<Slider_Touch>(true)) strip->ApplyPlayerSettings(false);
}
