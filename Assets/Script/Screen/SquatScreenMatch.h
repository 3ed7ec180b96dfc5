#pragma once
// SquatScreenMatch: keeps a screen canvas's layout whole on screens squatter than its
// reference shape. The menu is laid out for a 9:16 phone; a canvas that blends width and
// height gets fewer reference units of height than that on a 3:4 tablet, so what sits near
// the bottom falls off the screen and the width-capped panels grow past the 9:16 picture.
// On such a screen the canvas matches the reference height instead: the phone's layout
// then fits top to bottom and its capped panels fill the picture exactly. On 9:16 and
// taller screens the canvas keeps the match it was authored with, so phones look as before.
// Put it on the canvas's own object.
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

    /// Sets the canvas's match for the screen as it is now, and lays it out again on a change.
    void Apply();

    void OnCreate() override;
    void OnEnable() override;
    /// The screen can change shape while the scene runs (a window resized, fullscreen).
    void OnUpdate() override;

    static void Describe(engine::Reflect<SquatScreenMatch>& r);

    /// The match the canvas was authored with, kept for 9:16 and taller screens.
    float tallMatch() const { return tallMatch_; }

private:
    float tallMatch_ = 0;
    bool taken_ = false;
};
