#pragma once
// LevelSelectHint: the line under the level pages. It says "Swipe for more levels" while there
// are pages still to the right, nothing on the last page, and for a moment after a tap on a
// locked level which level opens it; that locked tile shakes and the locked sound plays.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

class LevelSelectHint : public engine::Behaviour {
    ENGINE_COMPONENT(LevelSelectHint, engine::Behaviour)
public:
    /// The line itself.
    engine::Ref<engine::Text> hintText;
    /// The pages' scrollbar: at its end there is nothing more to swipe to.
    engine::Ref<engine::Scrollbar> pages;
    std::string swipeText = "Swipe for more levels";
    /// Real seconds the locked message stays, and the tile shakes.
    float lockedMessageSeconds = 2.0f;
    float shakeSeconds = 0.35f;

    /// A tap on the locked tile of level `levelNumber` (1-based).
    void ShowLocked(int levelNumber, engine::RectTransform* tile);

    void OnUpdate() override;
    void OnDisable() override;

    static void Describe(engine::Reflect<LevelSelectHint>& r);

private:
    void StopShake();
    float messageLeft_ = 0;
    engine::Ref<engine::RectTransform> shaking_;
    engine::Vector3 tileRest_{};
    float shakeLeft_ = 0;
};
