/*
 * Turns pointer events into press tint and click actions; pointer clicks and calls by name both go
 * through Press, so one interactable check covers the two paths.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(Button);

void Button::Describe(Reflect<Button>& r) {
    r.Field("onClick", &Button::onClick);
    r.Method("Press", &Button::Press);
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(PointerEventData&) { SetPressed(false); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
