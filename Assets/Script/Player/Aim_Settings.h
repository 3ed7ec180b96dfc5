#pragma once
// Aim_Settings: the player's own choice of how the touch strip aims, kept in the preference
// store: the aim mode, the relative mode's sensitivity and the mirrored direction. A choice
// the player never made, or one the file holds in a form the game cannot read, leaves the
// strip as its scene built it, and the log says which it was.
#include <optional>
#include <string_view>

#include "Player/Slider_Touch.h"

struct Aim_Settings {
    /// Preference keys: a string ("AbsoluteX" or "RelativeDrag"), a float (kMinSensitivity ..
    /// kMaxSensitivity, 1 is the strip's own pace) and a bool.
    static constexpr const char* kModeKey = "AimMode";
    static constexpr const char* kSensitivityKey = "AimSensitivity";
    static constexpr const char* kInvertKey = "AimInvertX";
    static constexpr float kMinSensitivity = 0.5f;
    static constexpr float kMaxSensitivity = 2.0f;

    /// The stored choice, or nothing when absent or unreadable. With `log` set, the reason a
    /// stored value is not used is logged (missing: info; bad: a warning naming the value).
    static std::optional<AimInputMode> StoredMode(bool log);
    static std::optional<float> StoredSensitivity(bool log);
    static std::optional<bool> StoredInvert(bool log);

    /// Stores a choice (a sensitivity is clamped to its range), writes the store and applies
    /// it at once to every strip of the world, switched off or not (a paused level's).
    static void SetMode(AimInputMode mode);
    static void SetSensitivity(float sensitivity);
    static void SetInvert(bool invert);

    /// Tells every strip of the world to take the stored choices again.
    static void ApplyToAllStrips();
};
