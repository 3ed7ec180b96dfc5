#pragma once
// SquatScreenMatch: keeps a screen canvas's layout whole on screens of another shape than its
// reference. The UI is laid out for a 9:16 phone and fitted inside the camera's 9:16 picture
// (SafeAreaFitter), so the canvas must give that picture the reference's size in canvas
// units whatever the screen: on a screen squatter than the reference the picture spans the
// height, so the canvas matches the height; on a taller one (a 20:9 phone, its bars above and
// below) the picture spans the width, so it matches the width. A canvas that blended the two
// there would make the picture fewer units than the reference, and the phone's layout would
// crowd it. On a 9:16 screen the canvas keeps the match it was authored with (every match is
// the same there). Put it on the canvas's own object.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

class SquatScreenMatch : public engine::Behaviour {
    ENGINE_COMPONENT(SquatScreenMatch, engine::Behaviour)
public:
    /// The canvas it sets; the one on this object when not set.
    engine::Ref<engine::Canvas> canvas;
    /// The match used on screens squatter than the canvas's reference shape (1: the height).
    float squatMatch = 1;
    /// The match used on screens taller than the reference shape (0: the width).
    float tallMatch = 0;

    /// Sets the canvas's match for the screen as it is now, and lays it out again on a change.
    void Apply();

    void OnCreate() override;
    void OnEnable() override;
    /// The screen can change shape while the scene runs (a window resized, fullscreen).
    void OnUpdate() override;

    static void Describe(engine::Reflect<SquatScreenMatch>& r);

    /// The match the canvas was authored with, kept for screens of the reference's shape.
    float authoredMatch() const { return authoredMatch_; }

private:
    float authoredMatch_ = 0;
    bool taken_ = false;
};
