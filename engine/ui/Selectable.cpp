/*
 * Works out a control's tint from its interactable and pressed states and hands it to a graphic.
 * Enabling, pressing and the late update all go through UpdateTint, which decides afresh from the
 * current state, so no change has to be announced. Disabling forgets the press and puts white
 * back.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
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

// The cast is unchecked and relies on OnAttached having ensured a RectTransform.
RectTransform& Selectable::rectTransform() const { return static_cast<RectTransform&>(transform()); }

bool Selectable::IsInteractable() const {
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
    Graphic* g = TintedGraphic();
    if (!g) return;
    // Not interactable wins over pressed, so a held control that is switched off shows
    // disabledColor, and pressedColor again if switched back on while pressed_ is still set.
    const Color tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
    // This runs at each late update, so the graphic is touched only when the tint differs.
    if (g->stateTint() != tint) g->SetStateTint(tint);
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    // Without this, a control disabled in mid-press would come back looking pressed.
    pressed_ = false;
    if (Graphic* g = TintedGraphic()) g->SetStateTint(Color::white());
}

// Interactable can change from code or through a group above; keep the tint in step.
void Selectable::OnLateUpdate() { UpdateTint(); }

}  // namespace engine
