#pragma once
// HealthBar: the one rule every health bar of the game follows — the enemies' and the squad
// members' world-space bars and the gunman's HUD bar: green from 70 % of full health, yellow
// from 30 %, red below. Compared in float, so exactly 70 % is still healthy and exactly 30 % not
// yet critical.
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace health_bar {

inline const engine::Color kHealthy{0, 1, 0, 1};
inline const engine::Color kHurt{1, 0.92156863f, 0.015686275f, 1};
inline const engine::Color kCritical{1, 0, 0, 1};

/// The bar's colour for a share `ratio` of full health.
inline engine::Color ColorFor(float ratio, engine::Color healthy = kHealthy, engine::Color hurt = kHurt,
                              engine::Color critical = kCritical) {
    return ratio >= 0.7f ? healthy : ratio >= 0.3f ? hurt : critical;
}

/// Binds a bar just made from its template: its slider (the first below it, inactive ones too)
/// spans `maxHealth` and shows `currentHealth`, and `fill` is the slider's fill image. A bar
/// without a slider shows nothing of the health: false, and `slider` and `fill` stay as they were.
inline bool Bind(engine::SceneObject& bar, int maxHealth, int currentHealth, engine::Ref<engine::Slider>& slider,
                 engine::Ref<engine::Image>& fill) {
    engine::Slider* found = bar.GetComponentInChildren<engine::Slider>(true);
    if (!found) return false;
    slider = engine::Ref<engine::Slider>(found);
    found->SetMaxValue(static_cast<float>(maxHealth));
    found->SetValue(static_cast<float>(currentHealth));
    if (found->fillRect) fill = engine::Ref<engine::Image>(found->fillRect->object().GetComponent<engine::Image>());
    return true;
}

}  // namespace health_bar
