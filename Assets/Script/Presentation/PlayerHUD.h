#pragma once
// PlayerHUD: the on-screen health bar and ammunition count. Every value comes from
// Game_Manager's relay; the widget never reads the player itself. A hit leaves the health it
// took showing behind the bar for a moment, then drains it away, so the player sees how much
// that hit cost.
#include "Flow/IPlayerHUD.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class PlayerHUD : public engine::Behaviour, public IPlayerHUD {
    ENGINE_COMPONENT(PlayerHUD, engine::Behaviour)
public:
    /// Fills the bar to current / max and colours it: healthy from 70 %, mid from 30 %,
    /// low below (and for a maximum under 1). Health lost shows on the drain image for
    /// drainHold seconds, then drains down to the bar over drainTime; health gained shows at once.
    void SetHP(int current, int max, engine::Color healthy, engine::Color mid, engine::Color low) override;
    /// Shows the rounds left.
    void SetAmmo(int currentAmmo) override;
    /// Shows or hides the ammunition display (ammoUIRoot, else the count label's parent).
    void SetAmmoUIVisible(bool visible) override;

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    static void Describe(engine::Reflect<PlayerHUD>& r);

    /// The health bar; may be absent.
    engine::Ref<engine::Image> hpFillImage;
    /// Behind the bar, the health a hit just took; may be absent.
    engine::Ref<engine::Image> hpDrainImage;
    /// Real seconds the lost health shows before it drains, and the drain's length.
    float drainHold = 0.35f;
    float drainTime = 0.4f;
    /// The ammunition count; may be absent.
    engine::Ref<engine::Text> ammoText;
    /// The ammunition display to show and hide; may be absent.
    engine::Ref<engine::SceneObject> ammoUIRoot;

private:
    engine::Routine RegisterWhenManagerExists();

    engine::RoutineHandle registerCo;
    float holdLeft_ = 0;     // real seconds before the drain starts
    float drainRate_ = 0;    // fill per real second while it drains; 0 when it is done
};
