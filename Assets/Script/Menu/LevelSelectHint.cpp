#include "Menu/LevelSelectHint.h"

#include <cmath>

#include "Audio/Sound_Effects.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(LevelSelectHint);

void LevelSelectHint::Describe(Reflect<LevelSelectHint>& r) {
    r.Field("hintText", &LevelSelectHint::hintText);
    r.Field("pages", &LevelSelectHint::pages);
    r.Field("swipeText", &LevelSelectHint::swipeText);
    r.Field("lockedMessageSeconds", &LevelSelectHint::lockedMessageSeconds);
    r.Field("shakeSeconds", &LevelSelectHint::shakeSeconds);
}

void LevelSelectHint::ShowLocked(int levelNumber, RectTransform* tile) {
    Sound_Effects::Play(&Sound_Effects::lockedTap);
    // The first level is never locked; any other opens when the one before it is cleared.
    if (hintText) hintText->text = "Clear level " + std::to_string(std::max(levelNumber - 1, 1)) + " first";
    messageLeft_ = lockedMessageSeconds;
    // One tile shakes at a time; a second tap restarts it from where it rests.
    if (tile != shaking_.get()) {
        StopShake();
        shaking_ = tile;
        if (tile) tileRest_ = tile->anchoredPosition3D();
    }
    shakeLeft_ = shaking_ ? shakeSeconds : 0;
}

void LevelSelectHint::OnUpdate() {
    const float dt = Time::UnscaledDeltaTime();
    if (shakeLeft_ > 0) {
        shakeLeft_ -= dt;
        if (shakeLeft_ <= 0 || !shaking_) {
            StopShake();
        } else {
            const float k = shakeLeft_ / shakeSeconds;
            const float dx = 18.0f * k * std::sin((shakeSeconds - shakeLeft_) * 60.0f);
            shaking_->SetAnchoredPosition3D(tileRest_ + Vector3{dx, 0, 0});
        }
    }
    if (messageLeft_ > 0) {
        messageLeft_ -= dt;
        return;
    }
    // "Swipe for more" only while a page lies to the right.
    if (hintText) hintText->text = pages && pages->value() < 0.99f ? swipeText : std::string();
}

void LevelSelectHint::OnDisable() {
    StopShake();
    messageLeft_ = 0;
}

void LevelSelectHint::StopShake() {
    if (shaking_) shaking_->SetAnchoredPosition3D(tileRest_);
    shaking_ = {};
    shakeLeft_ = 0;
}
