#pragma once
// SafeAreaFitter: stretches its UI rectangle over the part of the screen where the UI can be
// seen and reached: the camera's picture (the 9:16 view between the black bars of a screen of
// another shape) inside the screen's safe area (what no notch, rounded corner or system bar
// covers). So on a tall phone nothing sits on a bar or straddles the picture's edge, and where
// a notch cuts into the picture itself the safe area still wins. Put it on a full-screen child
// of a screen canvas.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class SafeAreaFitter : public engine::Behaviour {
    ENGINE_COMPONENT(SafeAreaFitter, engine::Behaviour)
public:
    /// Anchors the rectangle to the safe area inside the picture, unless the screen and that
    /// area are as they were at the last fit.
    void ApplySafeArea();

    /// The part of a `width` x `height` screen the main camera's picture covers (pixels,
    /// origin bottom-left): its viewport as the 9:16 lock fits it to that screen when the
    /// camera carries one, else its own viewport; the whole screen without a main camera.
    static engine::Rect PictureArea(int width, int height);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectDimensionsChanged() override;

    static void Describe(engine::Reflect<SafeAreaFitter>& r);

    /// The rectangle of this object, taken on creation.
    engine::Ref<engine::RectTransform> rt;
    /// The area applied last: the safe area inside the picture (pixels, origin bottom-left).
    engine::Rect lastSafe{};
    /// The screen size (pixels) at the last fit.
    int lastScreenWidth = 0;
    int lastScreenHeight = 0;
    /// The pending fit of the next frame, if any.
    engine::RoutineHandle applyCo;

private:
    engine::Routine ApplyNextFrame();
};
