#pragma once
// SafeAreaFitter: stretches its UI rectangle over the screen's safe area, the part that no
// notch, rounded corner or system bar covers, so what is laid out inside stays reachable
// and visible on every phone. Put it on a full-screen child of a screen canvas.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class SafeAreaFitter : public engine::Behaviour {
    ENGINE_COMPONENT(SafeAreaFitter, engine::Behaviour)
public:
    /// Anchors the rectangle to the safe area, unless the screen and the area are as they
    /// were at the last fit.
    void ApplySafeArea();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectDimensionsChanged() override;

    static void Describe(engine::Reflect<SafeAreaFitter>& r);

    /// The rectangle of this object, taken on creation.
    engine::Ref<engine::RectTransform> rt;
    /// The safe area applied last (pixels, origin bottom-left).
    engine::Rect lastSafe{};
    /// The screen size (pixels) at the last fit.
    int lastScreenWidth = 0;
    int lastScreenHeight = 0;
    /// The pending fit of the next frame, if any.
    engine::RoutineHandle applyCo;

private:
    engine::Routine ApplyNextFrame();
};
