/*
 * Tints a control's graphic by its state and keeps that tint current as flags and groups change.
 * Enabling a Selectable puts it in the SelectableTints list and disabling takes it out. UpdateTint
 * asks the groups above and caches their answer in groupsAllow_. Render reuses that answer on
 * frames when neither the groups nor the tree changed.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(Selectable);

void Selectable::Describe(Reflect<Selectable>& r) {
    r.Field("interactable", &Selectable::interactable);
    r.Field("targetGraphic", &Selectable::targetGraphic);
    r.Field("normalColor", &Selectable::normalColor);
    r.Field("pressedColor", &Selectable::pressedColor);
    r.Field("disabledColor", &Selectable::disabledColor);
}

void Selectable::OnAttached() { RectTransform::Ensure(object()); }

RectTransform& Selectable::rectTransform() const { return static_cast<RectTransform&>(transform()); }

bool Selectable::IsInteractable() const {
    // Asks the groups afresh rather than using groupsAllow_, so input sees a group change before
    // the next Render.
    return interactable && IsActiveAndEnabled() && CanvasGroup::Of(object()).interactable;
}

void Selectable::SetPressed(bool pressed) {
    pressed_ = pressed;
    UpdateTint();
}

Graphic* Selectable::TintedGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return object().GetComponent<Graphic>();
}

void Selectable::UpdateTint() {
    // Cached before the null check, so the answer is current even if a graphic turns up later.
    groupsAllow_ = CanvasGroup::Of(object()).interactable;
    Graphic* g = TintedGraphic();
    if (!g) return;
    // Disabled wins over pressed.
    const Color tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
    if (g->stateTint() != tint) g->SetStateTint(tint);
}

void Selectable::OnEnable() {
    world().System<SelectableTints>().Add(*this);
    UpdateTint();
}

void Selectable::OnDisable() {
    world().System<SelectableTints>().Remove(*this);
    // Otherwise a control disabled while held would come back with its pressed tint.
    pressed_ = false;
    if (Graphic* g = TintedGraphic()) g->SetStateTint(Color::white());
}

// ---- SelectableTints ------------------------------------------------------------------------

void SelectableTints::Add(Selectable& s) {
    // The stored index lets Remove work without a search.
    s.liveAt_ = live_.size();
    live_.push_back(&s);
}

void SelectableTints::Remove(Selectable& s) {
    const size_t at = s.liveAt_;
    // Checking the slot makes removing an unlisted selectable harmless, since its index may be
    // stale or the default 0.
    if (at >= live_.size() || live_[at] != &s) return;
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B,
    // with C's index now 0.
    live_[at] = live_.back();
    live_[at]->liveAt_ = at;
    live_.pop_back();
}

uint8_t SelectableTints::GroupState(const CanvasGroup& g) {
    return static_cast<uint8_t>((g.interactable ? 1 : 0) | (g.ignoreParentGroups ? 2 : 0));
}

void SelectableTints::AddGroup(const CanvasGroup& g) {
    // Render dereferences this pointer each frame, so a group must be removed before it is
    // destroyed.
    groups_.push_back(&g);
    groupStates_.push_back(GroupState(g));
    groupsChanged_ = true;
}

void SelectableTints::RemoveGroup(const CanvasGroup& g) {
    const auto it = std::find(groups_.begin(), groups_.end(), &g);
    if (it == groups_.end()) return;
    const size_t i = static_cast<size_t>(it - groups_.begin());
    // Both arrays get the same move, because a group and its state share an index.
    groups_[i] = groups_.back();
    groupStates_[i] = groupStates_.back();
    groups_.pop_back();
    groupStates_.pop_back();
    groupsChanged_ = true;
}

void SelectableTints::Render() {
    // Interactable can change from code or through a group above (both plain fields): the
    // groups are few, so each is compared with what it allowed last frame.
    bool walk = groupsChanged_ || treeEpoch_ != world().treeEpoch();
    // Goes through all groups even after finding a change; a state left unrecorded would cause
    // another walk next frame.
    for (size_t i = 0; i < groups_.size(); ++i) {
        const uint8_t now = GroupState(*groups_[i]);
        if (now != groupStates_[i]) {
            groupStates_[i] = now;
            walk = true;
        }
    }
    groupsChanged_ = false;
    treeEpoch_ = world().treeEpoch();
    for (size_t i = 0; i < live_.size(); ++i) {
        Selectable& s = *live_[i];
        if (walk) {
            s.UpdateTint();
            continue;
        }
        Graphic* g = s.TintedGraphic();
        if (!g) continue;
        // Listed selectables are enabled, so only the own flag and the cached group answer are
        // tested. A pressed control whose interactable was just cleared gets disabledColor here
        // without a walk.
        const Color tint = !(s.interactable && s.groupsAllow_) ? s.disabledColor
                           : s.pressed_                       ? s.pressedColor
                                                              : s.normalColor;
        if (g->stateTint() != tint) g->SetStateTint(tint);
    }
}

}  // namespace engine
