/*
 * Keeps a list of label copies and lends them to kills. Spawn finds the scene's spawner and ShowAt
 * picks a slot, restarts its age and places it; OnLateUpdate then ages each live label, places it
 * again, and frees it when its time is up. Slots stay in the list when freed, so live, not the
 * list's length, tells what is showing.
 */
#include "Presentation/FloatingGoldLabel.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

ENGINE_REGISTER(FloatingGoldLabel);

void FloatingGoldLabel::Describe(Reflect<FloatingGoldLabel>& r) {
    r.Field("labelPrefab", &FloatingGoldLabel::labelPrefab);
    r.Field("rise", &FloatingGoldLabel::rise);
    r.Field("duration", &FloatingGoldLabel::duration);
    r.Field("maxLabels", &FloatingGoldLabel::maxLabels);
}

void FloatingGoldLabel::Spawn(int32_t gold, Vector3 worldPos) {
    if (FloatingGoldLabel* s = World::Current().FindFirstObjectByType<FloatingGoldLabel>()) s->ShowAt(gold, worldPos);
}

void FloatingGoldLabel::OnStart() {
    // The labels a fight can show at once, made before the first kill.
    if (!labelPrefab) return;
    // The floor of 1 here and in ShowAt keeps one label working even when maxLabels is zero or
    // negative.
    labels_.reserve(static_cast<size_t>(std::max(1, maxLabels)));
    while (static_cast<int32_t>(labels_.size()) < std::max(1, maxLabels))
        if (!MakeLabel()) break;
}

bool FloatingGoldLabel::MakeLabel() {
    SceneObject* copy = Instantiate(labelPrefab, &transform());
    if (!copy) return false;  // the broken template is in the log already
    copy->SetActive(false);
    labels_.push_back({copy, copy->GetComponentInChildren<Text>(true), {}, 0, false});
    return true;
}

void FloatingGoldLabel::ShowAt(int32_t gold, Vector3 worldPos) {
    if (gold <= 0 || !labelPrefab) return;
    // A free label, else a new one while there is room, else the oldest.
    Label* slot = nullptr;
    for (size_t i = 0; i < inUse_; ++i)
        if (labels_[i].object && !labels_[i].live) slot = &labels_[i];
    if (!slot && static_cast<int32_t>(inUse_) < std::max(1, maxLabels)) {
        // The list runs out before the limit when OnStart made fewer labels than maxLabels now
        // allows. The slot's address is taken only after MakeLabel, whose push_back may move the
        // whole list.
        if (inUse_ == labels_.size() && !MakeLabel()) return;
        slot = &labels_[inUse_++];
    }
    if (!slot) {
        // Age restarts at each showing, so the greatest age marks the label shown longest ago.
        slot = &*std::max_element(labels_.begin(), labels_.begin() + static_cast<std::ptrdiff_t>(inUse_),
                                  [](const Label& a, const Label& b) { return a.age < b.age; });
    }
    if (!slot->object) return;
    slot->from = worldPos;
    slot->age = 0;
    slot->live = true;
    if (slot->text) slot->text->text = "+" + std::to_string(gold);
    slot->object->SetActive(true);
    // Placed at once, since a reused label still has the position and faded alpha of its last
    // showing.
    Place(*slot);
}

std::vector<const Text*> FloatingGoldLabel::Showing() const {
    std::vector<const Text*> out;
    for (const Label& l : labels_)
        if (l.live && l.text) out.push_back(l.text.get());
    return out;
}

void FloatingGoldLabel::OnLateUpdate() {
    for (Label& l : labels_) {
        if (!l.live) continue;
        // Real time, so the last kill's gold still rises while the clear slows the game.
        l.age += Time::UnscaledDeltaTime();
        if (l.age >= duration || !l.object) {
            l.live = false;
            if (l.object) l.object->SetActive(false);
            continue;
        }
        Place(l);
    }
}

void FloatingGoldLabel::Place(Label& l) {
    const Camera* camera = Camera::main();
    auto* parent = ComponentCast<RectTransform>(&transform());
    auto* rect = ComponentCast<RectTransform>(&l.object->transform());
    if (!camera || !parent || !rect) return;
    // With the defaults at age 0.45, k is 0.5: the label has risen 1.2 * 0.75 = 0.9 units and is
    // still opaque. At 0.675, k is 0.75: risen 1.125, alpha 0.5.
    const float k = duration > 0 ? std::clamp(l.age / duration, 0.0f, 1.0f) : 1;
    // Quick to rise, slowing at the top.
    const float up = rise * (1 - (1 - k) * (1 - k));
    const Vector3 screen = camera->WorldToScreenPoint(l.from + Vector3{0, up, 0});
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {screen.x, screen.y}, nullptr, local))
        rect->SetAnchoredPosition3D({local.x, local.y, 0});
    // Full for the first half, then fading.
    if (l.text) l.text->color.a = std::clamp(2 * (1 - k), 0.0f, 1.0f);
}
