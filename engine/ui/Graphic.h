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

    Color color = Color::white();
    /// When false the pointer passes through this graphic to whatever is behind.
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    /// The nearest canvas at or above this object; null outside any canvas.
    Canvas* canvas() const;
    /// Tint a control applies while pressed or disabled; multiplies `color` when drawn.
    void SetStateTint(Color c) { stateTint_ = c; }
    Color stateTint() const { return stateTint_; }

    /// Draws the graphic (called by the UI pass in hierarchy order).
    virtual void Draw(UiDrawContext& ctx);

protected:
    void OnAttached() override;

private:
    Color stateTint_ = Color::white();
};

}  // namespace engine
