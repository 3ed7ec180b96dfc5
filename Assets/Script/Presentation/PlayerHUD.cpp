#include "Presentation/PlayerHUD.h"

#include <algorithm>
#include <string>

#include "Flow/Game_Manager.h"
#include "Presentation/HealthBar.h"
#include "engine/core/Time.h"

using namespace engine;

void PlayerHUD::SetHP(int current, int max, Color healthy, Color mid, Color low) {
    // No bar, nothing to show.
    if (!hpFillImage) return;

    // A character without health shows an empty bar rather than dividing by zero.
    const float ratio = max >= 1 ? static_cast<float>(current) / static_cast<float>(max) : 0.0f;

    // The image keeps the fill within 0..1, so negative health after the last hit reads empty.
    const float fill = Mathf::Clamp01(ratio);
    hpFillImage->fillAmount = fill;

    // A hit: what it took stays in sight behind the bar, and drains after a moment from where
    // the drain stands now (a second hit while it drains holds it again). Healed or reset: no
    // lost part to show.
    if (hpDrainImage) {
        if (fill < hpDrainImage->fillAmount) {
            holdLeft_ = drainHold;
            drainRate_ = (hpDrainImage->fillAmount - fill) / std::max(drainTime, 0.01f);
        } else {
            hpDrainImage->fillAmount = fill;
            drainRate_ = 0;
        }
    }

    // Green when healthy, yellow when hurt, red when nearly dead.
    hpFillImage->color = health_bar::ColorFor(ratio, healthy, mid, low);
}

void PlayerHUD::SetAmmo(int currentAmmo) {
    if (ammoText) ammoText->text = std::to_string(currentAmmo);
}

void PlayerHUD::SetAmmoUIVisible(bool visible) {
    // The ammunition display is its own root when it has one.
    SceneObject* target = ammoUIRoot.get();

    // Without its own root the count label's group stands for the display.
    if (!target && ammoText) {
        Transform* parent = ammoText->transform().parent();
        target = parent ? &parent->object() : &ammoText->object();
    }

    if (target) target->SetActive(visible);
}

void PlayerHUD::OnEnable() { registerCo = StartRoutine(RegisterWhenManagerExists()); }

void PlayerHUD::OnUpdate() {
    if (drainRate_ <= 0 || !hpDrainImage || !hpFillImage) return;
    // Real time: the killing hit's drain plays out while the level freezes behind the fail view.
    const float dt = Time::UnscaledDeltaTime();
    if (holdLeft_ > 0) {
        holdLeft_ -= dt;
        return;
    }
    const float target = hpFillImage->fillAmount;
    hpDrainImage->fillAmount = std::max(target, hpDrainImage->fillAmount - drainRate_ * dt);
    if (hpDrainImage->fillAmount <= target) drainRate_ = 0;
}

Routine PlayerHUD::RegisterWhenManagerExists() {
    // The HUD may come up before the manager; it checks once a frame, the first time at once.
    while (!Game_Manager::Instance()) co_await NextFrame();
    Game_Manager::Instance()->RegisterPlayerHUD(this);
    registerCo = {};
}

void PlayerHUD::OnDisable() {
    if (registerCo.IsRunning()) {
        StopRoutine(registerCo);
        registerCo = {};
    }
    if (Game_Manager* manager = Game_Manager::Instance()) manager->UnregisterPlayerHUD(this);
}

void PlayerHUD::Describe(Reflect<PlayerHUD>& r) {
    r.Field("hpFillImage", &PlayerHUD::hpFillImage);
    r.Field("hpDrainImage", &PlayerHUD::hpDrainImage);
    r.Field("drainHold", &PlayerHUD::drainHold);
    r.Field("drainTime", &PlayerHUD::drainTime);
    r.Field("ammoText", &PlayerHUD::ammoText);
    r.Field("ammoUIRoot", &PlayerHUD::ammoUIRoot);
}

ENGINE_REGISTER(PlayerHUD);
