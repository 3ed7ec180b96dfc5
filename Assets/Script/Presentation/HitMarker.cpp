#include "Presentation/HitMarker.h"

#include <algorithm>

#include "Player/Player.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(HitMarker);

void HitMarker::Describe(Reflect<HitMarker>& r) {
    r.Field("marker", &HitMarker::marker);
    r.Field("hitSprite", &HitMarker::hitSprite);
    r.Field("killSprite", &HitMarker::killSprite);
    r.Field("anchor", &HitMarker::anchor);
    r.Field("hitDuration", &HitMarker::hitDuration);
    r.Field("killDuration", &HitMarker::killDuration);
}

void HitMarker::OnCreate() {
    if (!marker) marker = GetComponent<SpriteRenderer>();
    if (marker) marker->SetEnabled(false);
}

void HitMarker::Show(bool kill) {
    if (HitMarker* m = World::Current().FindFirstObjectByType<HitMarker>()) m->ShowMark(kill);
}

void HitMarker::ShowMark(bool kill) {
    // A hit right after a kill keeps the kill's mark up.
    if (ShowingKill() && !kill) return;
    kill_ = kill;
    length_ = kill ? killDuration : hitDuration;
    remaining_ = length_;
    if (!anchor) FindAnchor();
    if (marker) {
        marker->sprite = kill ? killSprite : hitSprite;
        marker->SetEnabled(true);
    }
    if (anchor) transform().SetPosition(anchor->position());
}

void HitMarker::FindAnchor() {
    if (Player* player = world().FindFirstObjectByType<Player>(); player && player->crosshair)
        anchor = &player->crosshair->transform();
}

void HitMarker::OnLateUpdate() {
    if (!Showing()) return;
    remaining_ -= Time::UnscaledDeltaTime();
    // The crosshair going (the gunman down, the level over) takes the mark with it.
    const bool anchored = anchor && anchor->object().activeInHierarchy();
    if (remaining_ <= 0 || !anchored) {
        remaining_ = 0;
        if (marker) marker->SetEnabled(false);
        return;
    }
    transform().SetPosition(anchor->position());
    // It pops in a little large and settles, fading out over its last half.
    const float k = length_ > 0 ? remaining_ / length_ : 0;
    const float scale = 1 + 0.35f * k * k;
    transform().SetLocalScale({scale, scale, 1});
    if (marker) marker->color.a = std::min(1.0f, 2 * k);
}
