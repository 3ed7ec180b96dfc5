#pragma once
// RectNaNCheckOnce: before the first frame, reports every active UI rectangle of the loaded
// scenes whose geometry holds a NaN or an infinity. It repairs nothing (UIRectSanitizer does).
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class RectNaNCheckOnce : public engine::Behaviour {
    ENGINE_COMPONENT(RectNaNCheckOnce, engine::Behaviour)
public:
    void OnStart() override;

    static void Describe(engine::Reflect<RectNaNCheckOnce>&) {}
};
