#pragma once
// Graphic: a UI behaviour that draws inside its RectTransform (Image, Text). It has a
// colour and decides whether the pointer's ray cast can hit it.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Canvas;
class Draw2D;
class RectTransform;
struct UiDrawContext;

class Graphic : public Behaviour {
    ENGINE_COMPONENT(Graphic, Behaviour)
public:
    /// Describes its content fields: color, raycastTarget.
    static void Describe(Reflect<Graphic>& r);

    /// Base colour of what it draws (it tints an Image's sprite).
    Color color = Color::white();
    /// When false the pointer passes through this graphic to whatever is behind.
    bool raycastTarget = true;

    /// Its object's RectTransform.
    RectTransform& rectTransform() const;
    /// The nearest canvas at or above this object; null outside any canvas.
    Canvas* canvas() const;
    /// Tint a control applies while pressed or disabled; multiplies `color` when drawn.
    void SetStateTint(Color c) { stateTint_ = c; }
    /// The tint set by its control (white when none).
    Color stateTint() const { return stateTint_; }

    /// Draws the graphic (called by the UI pass in hierarchy order).
    virtual void Draw(UiDrawContext& ctx);

protected:
    /// Gives its object a RectTransform when it has none.
    void OnAttached() override;

private:
    Color stateTint_ = Color::white();
};

}  // namespace engine
