#pragma once
// CanvasGroupWatch: reports when the UI group on its object starts or stops blocking
// touches, the usual reason a whole panel suddenly ignores or swallows every touch.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"

class CanvasGroupWatch : public engine::Behaviour {
    ENGINE_COMPONENT(CanvasGroupWatch, engine::Behaviour)
public:
    void OnCreate() override;
    void OnUpdate() override;

    static void Describe(engine::Reflect<CanvasGroupWatch>&) {}

    /// The UI group of this object, taken on creation.
    engine::Ref<engine::CanvasGroup> cg;
    /// Its blocks-touches flag as last seen.
    bool last = false;
};
