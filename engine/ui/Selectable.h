#pragma once
// Selectable: the base of controls the pointer works (Button, Slider, Scrollbar). A
// control ignores the pointer while it is not interactable, or a CanvasGroup above it
// says so, and tints its target graphic to show the state.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Behaviour {
    ENGINE_COMPONENT(Selectable, Behaviour)
public:
    /// Describes its content fields: interactable, targetGraphic, normalColor, pressedColor, disabledColor.
    static void Describe(Reflect<Selectable>& r);

    /// Its own flag; see IsInteractable for the effective one.
    bool interactable = true;
    /// The graphic tinted for the pressed and disabled states; when not set, the graphic
    /// on the control's own object (if any), so a plain image button shows its presses.
    Ref<Graphic> targetGraphic;
    /// Tints of the target graphic: normal, pressed, disabled.
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Its own flag, the groups above it, and enabled on an active object.
    bool IsInteractable() const;
    /// Its object's RectTransform.
    RectTransform& rectTransform() const;

    /// Behaviour hooks: apply the tint when live and clear it when not; at the LateUpdate step
    /// follow interactable changes (its own flag or a group's).
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

protected:
    /// Gives its object a RectTransform when it has none.
    void OnAttached() override;
    /// Called by subclasses from their pointer handlers.
    void SetPressed(bool pressed);
    /// Applies the tint for the current state to the target graphic.
    void UpdateTint();
    /// targetGraphic, else the graphic on this object; null when there is neither.
    Graphic* TintedGraphic() const;

private:
    bool pressed_ = false;
};

}  // namespace engine
