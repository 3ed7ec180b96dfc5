#include "Player/Slider_Touch.h"

#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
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
    r.Field("playerSubs", &Slider_Touch::playerSubs);
    r.Field("player", &Slider_Touch::player);
}

void Slider_Touch::OnCreate() { rect = dynamic_cast<RectTransform*>(&transform()); }

void Slider_Touch::ResolvePlayer() {
    // A strip in the game scene finds the player of each newly loaded level; a dead one
    // (his component off) is found again while his object exists.
    if (!player || !player->IsActiveAndEnabled()) player = FindFirstObjectByType<Player>();
}

void Slider_Touch::OnPointerDown(PointerEventData& e) {
    // A second finger neither restarts the walk nor takes over the aim.
    if (dragging_) return;

    // No player to drive, or he is reloading: the press is ignored.
    ResolvePlayer();
    if (!player || !player->IsActiveAndEnabled()) return;
    if (player->IsReloading()) return;

    // The press is held from here, by this finger.
    dragging_ = true;
    pointerId_ = e.pointerId;
    startX = e.position.x;
    startV = player->GetRotation01();

    // He walks out, and the strip's own handlers hear of it.
    player->OnSliderTouchStart();
    onTouchStart.Invoke();

    // The squad members come up with the gunman; each acts on its first press only.
    for (const Ref<Player_Sub>& squad : playerSubs)
        if (squad && squad->object().activeInHierarchy()) squad->OnFirstTouch();

    // A relative press keeps the aim where it was.
    if (!player) return;
    player->SetRotation01(inputMode == AimInputMode::AbsoluteX ? PosTo01(e) : startV);
}

void Slider_Touch::OnDrag(PointerEventData& e) {
    // Only the finger that pressed drags.
    if (!dragging_ || e.pointerId != pointerId_) return;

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
    if (dragging_ && e.pointerId != pointerId_) return;

    dragging_ = false;
    pointerId_ = -1;

    // Also after a press that was ignored.
    ResolvePlayer();
    if (player) player->OnSliderTouchEnd();

    // The strip's own handlers hear of every release.
    onTouchEnd.Invoke();
}

void Slider_Touch::OnDisable() {
    dragging_ = false;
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
