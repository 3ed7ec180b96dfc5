#pragma once
// Button: a control that runs its click actions when tapped: the bindings written in
// content (onClick, each calling a reflected method of a component), then the
// listeners code added (AddListener returns the handle that removes one again).
// RemoveAllListeners clears the code listeners only.
#include "engine/reflect/Reflect.h"
#include "engine/ui/ClickBinding.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    ENGINE_COMPONENT(Button, Selectable)
public:
    /// Describes its content fields: onClick; methods called by name: Press.
    static void Describe(Reflect<Button>& r);

    /// Actions from content, then listeners added from code.
    ClickBinding onClick;

    /// Runs the click actions as a tap would, when the button is interactable.
    void Press();

    /// Input step (the event system calls them): press tint on down, back on up, the click
    /// actions on a click.
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
