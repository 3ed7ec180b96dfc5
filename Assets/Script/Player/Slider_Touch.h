#pragma once
// Slider_Touch: the one control of a level, a horizontal strip across the bottom of the
// screen. Pressing it sends the gunman out to shoot, sliding along it turns his aim, and
// letting go sends him back to cover. The aim is the finger's place on the strip
// (AbsoluteX) or the distance dragged since the press (RelativeDrag). The strip follows the
// first finger that pressed it until that finger lifts; other fingers change nothing.
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Curve.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/ClickBinding.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

class Player;
class Player_Sub;

/// How the touch becomes an aim value.
enum class AimInputMode { RelativeDrag = 0, AbsoluteX = 1 };
ENGINE_ENUM(AimInputMode, RelativeDrag, AbsoluteX);

class Slider_Touch : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
    ENGINE_COMPONENT(Slider_Touch, engine::Behaviour)

public:
    /// Called at every accepted press.
    engine::ClickBinding onTouchStart;
    /// Called at every release.
    engine::ClickBinding onTouchEnd;
    AimInputMode inputMode = AimInputMode::AbsoluteX;
    /// Relative mode: the horizontal drag, in screen pixels, that sweeps the aim from 0 to 1.
    float pixelsForFullRange = 600;
    /// Absolute mode: dead band at each end of the strip, as a fraction of its width (0..0.4).
    float edgePaddingPercent = 0.05f;
    /// Absolute mode: the middle part of the padded strip that spans the whole aim (0.2..1).
    float usableRangePercent = 0.7f;
    /// Absolute mode: right gives 0. Relative mode: dragging right lowers the aim.
    bool invertX = false;
    /// Absolute mode: shaping of the aim value.
    engine::AnimationCurve aimCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Squad members woken at every accepted press (each acts on its first only).
    std::vector<engine::Ref<Player_Sub>> playerSubs;
    /// The player driven; found in the scene when not set or not usable.
    engine::Ref<Player> player;

    static void Describe(engine::Reflect<Slider_Touch>& r);

    void OnCreate() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    /// The aim follows the finger at once.
    bool UsesDragThreshold() const override { return false; }

    /// A press was accepted and its finger has not lifted.
    bool dragging() const { return dragging_; }

private:
    void ResolvePlayer();
    /// Absolute mode: the finger's place on the strip as an aim value.
    float PosTo01(const engine::PointerEventData& e) const;

    engine::Ref<engine::RectTransform> rect;
    bool dragging_ = false;
    int pointerId_ = -1;  // the finger that pressed
    float startX = 0;
    float startV = 0;
};
