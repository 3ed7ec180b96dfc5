#include "Player/Slider_Touch.h"

#include "Player/Aim_Settings.h"
#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

ENGINE_REGISTER(Slider_Touch);

void Slider_Touch::Describe(Reflect<Slider_Touch>& r) {
    r.Field("onTouchStart", &Slider_Touch::onTouchStart);
    r.Field("onTouchEnd", &Slider_Touch::onTouchEnd);
    r.Field("inputMode", &Slider_Touch::inputMode);
    r.Field("pixelsForFullRange", &Slider_Touch::pixelsForFullRange);
    r.Field("edgePaddingPercent", &Slider_Touch::edgePaddingPercent);
    r.Field("usableRangePercent", &Slider_Touch::usableRangePercent);
    r.Field("invertX", &Slider_Touch::invertX);
    r.Field("aimCurve", &Slider_Touch::aimCurve);
    r.Field("keyAimRate", &Slider_Touch::keyAimRate);
    r.Field("stickDeadZone", &Slider_Touch::stickDeadZone);
    r.Field("playerSubs", &Slider_Touch::playerSubs);
    r.Field("player", &Slider_Touch::player);
}

void Slider_Touch::OnCreate() {
    rect = dynamic_cast<RectTransform*>(&transform());
    // Every run starts with the player's own choices.
    ApplyPlayerSettings(true);
}

void Slider_Touch::ApplyPlayerSettings(bool log) {
    if (!sceneSettingsKept_) {
        sceneSettingsKept_ = true;
        sceneMode_ = inputMode;
        scenePixelsForFullRange_ = pixelsForFullRange;
        sceneInvertX_ = invertX;
    }
    inputMode = Aim_Settings::StoredMode(log).value_or(sceneMode_);
    // A keener aim needs less drag for the whole swing.
    pixelsForFullRange = scenePixelsForFullRange_ / Aim_Settings::StoredSensitivity(log).value_or(1.0f);
    invertX = Aim_Settings::StoredInvert(log).value_or(sceneInvertX_);
}

void Slider_Touch::ResolvePlayer() {
    // A strip in the game scene finds the player of each newly loaded level; a dead one
    // (his component off) is found again while his object exists.
    if (!player || !player->IsActiveAndEnabled()) player = FindFirstObjectByType<Player>();
}

bool Slider_Touch::Press(Holder holder) {
    // No player to drive, or he is reloading: the press is ignored.
    ResolvePlayer();
    if (!player || !player->IsActiveAndEnabled()) return false;
    if (player->IsReloading()) return false;

    // The press is held from here, by this holder.
    dragging_ = true;
    holder_ = holder;
    startV = player->GetRotation01();

    // He walks out, and the strip's own handlers hear of it.
    player->OnSliderTouchStart();
    onTouchStart.Invoke();

    // The squad members come up with the gunman; each acts on its first press only.
    for (const Ref<Player_Sub>& squad : playerSubs)
        if (squad && squad->object().activeInHierarchy()) squad->OnFirstTouch();
    return static_cast<bool>(player);
}

void Slider_Touch::OnPointerDown(PointerEventData& e) {
    // A second finger (or a finger while the keys or the pad hold the strip) neither
    // restarts the walk nor takes over the aim.
    if (dragging_) return;
    const float x = e.position.x;
    if (!Press(Holder::Finger)) return;
    pointerId_ = e.pointerId;
    startX = x;

    // A relative press keeps the aim where it was.
    player->SetRotation01(inputMode == AimInputMode::AbsoluteX ? PosTo01(e) : startV);
}

void Slider_Touch::OnDrag(PointerEventData& e) {
    // Only the finger that pressed drags.
    if (!dragging_ || holder_ != Holder::Finger || e.pointerId != pointerId_) return;

    // Nobody to aim, or he is reloading.
    ResolvePlayer();
    if (!player || !player->IsActiveAndEnabled() || player->IsReloading()) return;

    float value;
    if (inputMode == AimInputMode::AbsoluteX) {
        value = PosTo01(e);
    } else {
        if (pixelsForFullRange <= 1) pixelsForFullRange = 600;
        // Mirrored, the drag turns the other way round; the aim never jumps.
        const float travel = (e.position.x - startX) / pixelsForFullRange;
        value = Mathf::Clamp01(startV + (invertX ? -travel : travel));
    }

    player->SetRotation01(value);
}

void Slider_Touch::OnPointerUp(PointerEventData& e) {
    // Only the finger that pressed lets go of the strip.
    if (dragging_ && holder_ == Holder::Finger && e.pointerId != pointerId_) return;
    Release(Holder::Finger);
}

void Slider_Touch::Release(Holder holder) {
    if (dragging_ && holder_ != holder) return;
    dragging_ = false;
    holder_ = Holder::None;
    pointerId_ = -1;

    // Also after a press that was ignored.
    ResolvePlayer();
    if (player) player->OnSliderTouchEnd();

    // The strip's own handlers hear of every release.
    onTouchEnd.Invoke();
}

void Slider_Touch::OnUpdate() {
    // The keys: Space held is the press; its release, as a finger's, also reaches a player
    // whose press was ignored.
    if (Input::GetKeyDown(Key::Space) && !dragging_) Press(Holder::Keys);
    if (Input::GetKeyUp(Key::Space)) Release(Holder::Keys);

    // The pad: the right trigger past half way, or the south button, unless that press of
    // south went to a menu button (the tutorial's, the pause view's Resume) and is still held.
    const auto* focus = world().FindSystem<FocusNavigation>();
    const bool southFree = !(focus && focus->southTaken());
    const bool padHeld = Input::PadConnected() && (Input::GetPadAxis(PadAxis::RightTrigger) > 0.5f ||
                                                   (Input::GetPadButton(PadButton::South) && southFree));
    if (padHeld != padHeld_) {
        padHeld_ = padHeld;
        if (padHeld && !dragging_) {
            // The stick's place is the aim from the press on, as a finger's is.
            if (Press(Holder::Pad)) {
                lastStickAim_ = StickTo01(Input::GetPadAxis(PadAxis::LeftX));
                player->SetRotation01(lastStickAim_);
            }
        } else if (!padHeld) {
            Release(Holder::Pad);
        }
    }

    // Turning the aim, when nobody else holds it: the keys at their rate, the stick when it
    // moves (a stick left alone at the middle does not pull the keys' aim back).
    ResolvePlayer();
    if (!player || !player->IsActiveAndEnabled() || player->IsReloading()) return;
    const bool othersHold = holder_ == Holder::Finger;
    const int turn = (Input::GetKey(Key::Right) || Input::GetKey(Key::D) ? 1 : 0) -
                     (Input::GetKey(Key::Left) || Input::GetKey(Key::A) ? 1 : 0);
    if (turn != 0 && !othersHold) {
        const float step = static_cast<float>(turn) * keyAimRate * world().time().deltaTime;
        player->SetRotation01(Mathf::Clamp01(player->GetRotation01() + (invertX ? -step : step)));
    }
    const float stickAim = Input::PadConnected() ? StickTo01(Input::GetPadAxis(PadAxis::LeftX)) : 0.5f;
    if (stickAim != lastStickAim_) {
        lastStickAim_ = stickAim;
        if (!othersHold) player->SetRotation01(stickAim);
    }
}

float Slider_Touch::StickTo01(float x) const {
    const float dz = Mathf::Clamp(stickDeadZone, 0.0f, 0.95f);
    const float a = std::abs(x);
    const float s = a <= dz ? 0 : Mathf::Clamp01((a - dz) / (1 - dz)) * (x < 0 ? -1.0f : 1.0f);
    const float v = (s + 1) * 0.5f;
    return invertX ? 1 - v : v;
}

void Slider_Touch::OnDisable() {
    dragging_ = false;
    holder_ = Holder::None;
    pointerId_ = -1;

    // Switched off (pause, results, intro): a held touch ends; the handlers stay quiet.
    ResolvePlayer();
    if (player) player->OnSliderTouchEnd();
}

float Slider_Touch::PosTo01(const PointerEventData& e) const {
    // The finger's x across the strip, from its left edge.
    float w, x;
    Vector2 local;
    if (rect && RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, e.position, e.pressEventCamera, local)) {
        w = std::max(rect->rect().width, 1.0f);
        x = local.x + w * 0.5f;
    } else {
        w = std::max(static_cast<float>(Screen::width()), 1.0f);
        x = e.position.x;
    }

    // Across the strip, 0 at its left edge and 1 at its right.
    float t = Mathf::Clamp01(x / w);

    // The dead band at each end.
    const float p = edgePaddingPercent;
    t = p == 0.5f ? 0 : Mathf::Clamp01((t - p) / (1 - 2 * p));

    // The middle part spans the whole aim.
    const float h = usableRangePercent * 0.5f;
    const float lo = 0.5f - h, hi = 0.5f + h;
    const float u = lo == hi ? 0 : Mathf::Clamp01((t - lo) / (hi - lo));

    // The curve shapes the aim; mirrored, right gives 0.
    const float shaped = Mathf::Clamp01(aimCurve.Evaluate(u));
    return invertX ? 1 - shaped : shaped;
}
