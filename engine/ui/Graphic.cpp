/*
 * Base behaviour for things drawn inside a UI rectangle; attaching it swaps in a RectTransform,
 * which the unchecked cast in rectTransform() relies on.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(Graphic);

void Graphic::Describe(Reflect<Graphic>& r) {
    r.Field("color", &Graphic::color);
    r.Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::OnAttached() { RectTransform::Ensure(object()); }

RectTransform& Graphic::rectTransform() const { return static_cast<RectTransform&>(transform()); }

Canvas* Graphic::canvas() const {
    // The walk starts at the object itself, so a canvas here wins over one further up.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->object().GetComponent<Canvas>()) return c;
    return nullptr;
}

void Graphic::Draw(UiDrawContext&) {}

}  // namespace engine
