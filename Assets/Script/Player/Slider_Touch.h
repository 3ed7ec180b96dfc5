#pragma once
// Slider_Touch: the one control of a level, a horizontal strip across the bottom of the
// screen. Pressing it sends the gunman out to shoot, sliding along it turns his aim, and
// letting go sends him back to cover. The aim is the finger's place on the strip
// (AbsoluteX) or the distance dragged since the press (RelativeDrag). The strip follows the
// first finger that pressed it until that finger lifts; other fingers change nothing.
//
// Without a touch screen the strip is worked by the keyboard (Space held is the press,
// Left/Right or A/D turn the aim at keyAimRate) or by a gamepad (the right trigger or the
// south button held is the press, the left stick's x is an absolute aim). Whichever of the
// finger, the keys and the pad pressed first holds the strip until it lets go; the others
// change nothing meanwhile, as a second finger does. The player's own aim settings
// (Aim_Settings) replace the scene's mode, pace and direction at creation and whenever he
// changes them.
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
    /// Keys: aim value per second that a held Left/Right (A/D) turns.
    float keyAimRate = 0.6f;
    /// Pad: the middle part of the stick's travel, each way, that still aims straight ahead.
    float stickDeadZone = 0.2f;
    /// Squad members woken at every accepted press (each acts on its first only).
    std::vector<engine::Ref<Player_Sub>> playerSubs;
    /// The player driven; found in the scene when not set or not usable.
    engine::Ref<Player> player;

    static void Describe(engine::Reflect<Slider_Touch>& r);

    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

    /// Takes the player's stored aim mode, sensitivity and direction where he chose them, and
    /// the scene's own values where not (logged when `log`).
    void ApplyPlayerSettings(bool log);
    /// The stick's x (-1..1) as an aim value: the dead zone aims straight ahead (0.5), the
    /// rest of the travel spans the aim; mirrored with invertX.
    float StickTo01(float x) const;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    /// The aim follows the finger at once.
    bool UsesDragThreshold() const override { return false; }

    /// A press was accepted and its finger has not lifted.
    bool dragging() const { return dragging_; }

private:
    /// Who holds the strip.
    enum class Holder { None, Finger, Keys, Pad };
    /// Steps of an accepted press common to every holder (all but the aim); false when the
    /// press is ignored (no player, or he is reloading).
    bool Press(Holder holder);
    /// A release by `holder`; ignored when another holds the strip.
    void Release(Holder holder);
    void ResolvePlayer();
    /// Absolute mode: the finger's place on the strip as an aim value.
    float PosTo01(const engine::PointerEventData& e) const;

    engine::Ref<engine::RectTransform> rect;
    bool dragging_ = false;
    Holder holder_ = Holder::None;
    bool padHeld_ = false;       // the pad's press, as last seen
    float lastStickAim_ = 0.5f;  // the stick's aim, as last applied
    // The scene's own settings, which the player's choices replace.
    bool sceneSettingsKept_ = false;
    AimInputMode sceneMode_ = AimInputMode::AbsoluteX;
    float scenePixelsForFullRange_ = 600;
    bool sceneInvertX_ = false;
    int pointerId_ = -1;  // the finger that pressed
    float startX = 0;
    float startV = 0;
};
