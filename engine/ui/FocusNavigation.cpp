#include "engine/ui/FocusNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SlideDirection.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// The id a focus press goes by in the pointer handlers: no finger has it.
constexpr int kFocusPointerId = -100;
// The stick counts as a direction past this, and is ready again once back under the other.
constexpr float kStickPress = 0.5f;
constexpr float kStickRelease = 0.3f;

bool Live(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return b && b->IsActiveAndEnabled();
}

/// Nearest object at or above `o` with a live component implementing I, and that component.
template <class I>
SceneObject* FindHandler(SceneObject* o, I** handler = nullptr) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->object().components())
            if (auto* h = dynamic_cast<I*>(c.get()); h && Live(c.get())) {
                if (handler) *handler = h;
                return &t->object();
            }
    return nullptr;
}

/// Calls `f` on every live component of `o` implementing I, taken before the first call
/// (an action may add or remove components).
template <class I, class F>
void Execute(SceneObject& o, F&& f) {
    std::vector<Ref<Component>> targets;
    for (const auto& c : o.components())
        if (dynamic_cast<I*>(c.get()) && Live(c.get())) targets.emplace_back(c.get());
    for (Ref<Component>& r : targets)
        if (Component* c = r.get(); c && Live(c)) f(*dynamic_cast<I*>(c));
}

bool IsAncestorOrSelf(const SceneObject& ancestor, const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->object() == &ancestor) return true;
    return false;
}

Vector2 DirectionVector(FocusDirection d) {
    switch (d) {
        case FocusDirection::Left: return {-1, 0};
        case FocusDirection::Right: return {1, 0};
        case FocusDirection::Up: return {0, 1};
        case FocusDirection::Down: return {0, -1};
    }
    return {};
}

void CollectUnder(Transform& t, std::vector<Selectable*>& out) {
    if (!t.object().activeInHierarchy()) return;
    for (const auto& c : t.object().components())
        if ((dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get())) && Live(c.get()))
            out.push_back(static_cast<Selectable*>(c.get()));
    for (int i = 0; i < t.childCount(); ++i) CollectUnder(*t.GetChild(i), out);
}

}  // namespace

FocusNavigation::FocusNavigation(World& world) : Subsystem(world) {}

Selectable* FocusNavigation::focused() const { return focused_.get(); }

// ---- targets -----------------------------------------------------------------------------

bool FocusNavigation::ScreenRect(const Transform& t, Vector2& min, Vector2& max) {
    auto* rect = dynamic_cast<RectTransform*>(const_cast<Transform*>(&t));
    Canvas* canvas = t.object().GetComponentInParent<Canvas>();
    if (!rect || !canvas) return false;
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Camera* camera = canvas->rootCanvas().eventCamera();
    const Vector2 a = RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    const Vector2 b = RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    max = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return IsFinite(min.x) && IsFinite(min.y) && IsFinite(max.x) && IsFinite(max.y);
}

Vector2 FocusNavigation::Centre(const Selectable& s) {
    Vector2 min, max;
    if (!ScreenRect(s.transform(), min, max)) return {};
    return (min + max) * 0.5f;
}

bool FocusNavigation::IsTarget(Selectable& s) {
    if (!s.IsInteractable() || CanvasGroup::Of(s.object()).alpha <= 0) return false;
    Vector2 min, max;
    if (!ScreenRect(s.transform(), min, max)) return false;
    const Vector2 c = (min + max) * 0.5f;
    const Vector2 screen = world().System<EventSystem>().ScreenSize();
    if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) return false;
    // What a finger at its centre would press: the pointer handler nearest the front-most hit.
    world().System<EventSystem>().RaycastAll(c, hits_);
    if (hits_.empty()) return false;
    return FindHandler<IPointerDownHandler>(hits_.front().object.get()) == &s.object();
}

void FocusNavigation::CollectTargets(std::vector<Selectable*>& out) {
    out.clear();
    std::vector<Selectable*> all;
    for (Canvas* c : world().System<EventSystem>().SortedRootCanvases()) CollectUnder(c->transform(), all);
    for (Selectable* s : all)
        if (IsTarget(*s)) out.push_back(s);
}

int FocusNavigation::PickInDirection(Vector2 from, FocusDirection direction, std::span<const Vector2> candidates) {
    const Vector2 dir = DirectionVector(direction);
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Vector2 d = candidates[i] - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Beside it, or behind: not that way.
        if (along < 1) continue;
        // In line and near scores highest: along / distance², so a neighbour in the same row
        // beats a nearer one a row off, and a near one beats a far one in line.
        const float score = along / (d.x * d.x + d.y * d.y);
        if (best < 0 || score > bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

// ---- moving --------------------------------------------------------------------------------

void FocusNavigation::Focus(Selectable* target) {
    focused_ = target;
    shown_ = target != nullptr;
    settling_ = nullptr;
    heldPager_ = nullptr;
}

void FocusNavigation::ShowDefault() {
    CollectTargets(targets_);
    Focus(targets_.empty() ? nullptr : targets_.front());
}

void FocusNavigation::ShowAgain() {
    if (heldPager_) {
        shown_ = true;
        return;
    }
    // Where it was before a finger took over, while that control is still there to press.
    if (Selectable* s = focused_.get(); s && IsTarget(*s)) Focus(s);
    else ShowDefault();
}

bool FocusNavigation::StepSlider(FocusDirection direction) {
    auto* slider = dynamic_cast<Slider*>(focused_.get());
    if (!slider) return false;
    const int axis = SlideAxis(slider->direction);
    const bool horizontal = direction == FocusDirection::Left || direction == FocusDirection::Right;
    if ((axis == 0) != horizontal) return false;
    int step = direction == FocusDirection::Right || direction == FocusDirection::Up ? 1 : -1;
    if (SlideReversed(slider->direction)) step = -step;
    const float range = slider->maxValue() - slider->minValue();
    const float size = slider->wholeNumbers() ? 1.0f : range / 10;
    slider->SetValue(std::clamp(slider->value() + static_cast<float>(step) * size, std::min(slider->minValue(), slider->maxValue()),
                                std::max(slider->minValue(), slider->maxValue())));
    return true;
}

bool FocusNavigation::Move(FocusDirection direction) {
    const bool sideways = direction == FocusDirection::Left || direction == FocusDirection::Right;
    const int step = direction == FocusDirection::Right ? 1 : -1;
    if (SceneObject* held = heldPager_.get()) {
        IFocusPager* pager = nullptr;
        Vector2 min, max;
        Transform* view = FindHandler<IFocusPager>(held, &pager) == held ? pager->FocusPagerFrame() : nullptr;
        if (view && ScreenRect(*view, min, max)) {
            if (sideways) {
                if (!pager->FocusTurnPage(step)) return false;
                settling_ = held;
                settleStep_ = step;
                settleFrom_ = (min + max) * 0.5f;
                return true;
            }
            CollectTargets(targets_);
            centres_.clear();
            for (Selectable* s : targets_) centres_.push_back(Centre(*s));
            const int i = PickInDirection((min + max) * 0.5f, direction, centres_);
            if (i < 0) return false;
            Focus(targets_[static_cast<size_t>(i)]);
            return true;
        }
        heldPager_ = nullptr;
    }
    Selectable* from = focused_.get();
    if (!from || !IsTarget(*from)) {
        ShowDefault();
        return focused_.get() != nullptr;
    }
    shown_ = true;
    if (StepSlider(direction)) return true;

    CollectTargets(targets_);
    const Vector2 origin = Centre(*from);
    auto pickAmong = [&](const SceneObject* within) -> Selectable* {
        centres_.clear();
        std::vector<Selectable*> pool;
        for (Selectable* s : targets_)
            if (s != from && (!within || IsAncestorOrSelf(*within, s->object()))) {
                pool.push_back(s);
                centres_.push_back(Centre(*s));
            }
        const int i = PickInDirection(origin, direction, centres_);
        return i < 0 ? nullptr : pool[static_cast<size_t>(i)];
    };

    // Inside a pager, left and right stay on its page and turn it at the page's edge.
    IFocusPager* pager = nullptr;
    SceneObject* pagerObject = sideways ? FindHandler<IFocusPager>(&from->object(), &pager) : nullptr;
    if (pagerObject) {
        if (Selectable* next = pickAmong(pagerObject)) {
            Focus(next);
            return true;
        }
        if (pager->FocusTurnPage(step)) {
            settling_ = pagerObject;
            settleStep_ = step;
            settleFrom_ = origin;
            return true;
        }
    }
    if (Selectable* next = pickAmong(nullptr)) {
        Focus(next);
        return true;
    }
    return false;
}

void FocusNavigation::FinishTurn() {
    SceneObject* pagerObject = settling_.get();
    IFocusPager* pager = nullptr;
    if (pagerObject && FindHandler<IFocusPager>(pagerObject, &pager) == pagerObject && pager->FocusPageTurning()) return;
    settling_ = nullptr;
    CollectTargets(targets_);
    // The new page's control in the row the focus was in, first from the side the page came in.
    Selectable* best = nullptr;
    float bestDy = 0, bestX = 0;
    for (Selectable* s : targets_) {
        if (pagerObject && !IsAncestorOrSelf(*pagerObject, s->object())) continue;
        const Vector2 c = Centre(*s);
        const float dy = std::abs(c.y - settleFrom_.y);
        const float x = c.x * static_cast<float>(settleStep_);
        if (!best || dy < bestDy - 1 || (dy <= bestDy + 1 && x < bestX)) {
            best = s;
            bestDy = dy;
            bestX = x;
        }
    }
    // A page with nothing to press: the frame goes around the pager's view, which left
    // and right still turn.
    if (!best && pagerObject) {
        Focus(nullptr);
        heldPager_ = pagerObject;
        shown_ = true;
        return;
    }
    Focus(best);
}

// ---- pressing ------------------------------------------------------------------------------

bool FocusNavigation::Submit() {
    if (heldPager_) return false;
    Selectable* s = focused_.get();
    if (!s || !IsTarget(*s)) {
        ShowDefault();
        return false;
    }
    shown_ = true;
    if (!dynamic_cast<Button*>(s)) return false;
    // A tap at its centre, handed to the same handlers in the same order as the event
    // system's: down, up, then the click (its sound, its actions).
    SceneObject& o = s->object();
    PointerEventData e;
    e.pointerId = kFocusPointerId;
    e.position = e.pressPosition = Centre(*s);
    e.pointerPress = &o;
    e.eligibleForClick = true;
    Execute<IPointerDownHandler>(o, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    Execute<IPointerUpHandler>(o, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    Execute<IPointerClickHandler>(o, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    return true;
}

// ---- the frame step ------------------------------------------------------------------------

bool FocusNavigation::ReadDirection(FocusDirection& direction) {
    const InputSystem& in = world().System<InputSystem>();
    struct KeyWay {
        Key key;
        PadButton button;
        FocusDirection direction;
    };
    static constexpr KeyWay kWays[] = {
        {Key::Left, PadButton::DpadLeft, FocusDirection::Left},
        {Key::Right, PadButton::DpadRight, FocusDirection::Right},
        {Key::Up, PadButton::DpadUp, FocusDirection::Up},
        {Key::Down, PadButton::DpadDown, FocusDirection::Down},
    };
    for (const KeyWay& w : kWays)
        if (in.keyDown(w.key) || in.padButtonDown(w.button)) {
            direction = w.direction;
            return true;
        }
    if (!in.padConnected()) return false;
    // The stick: y grows downwards on the pad.
    const float x = in.padAxis(PadAxis::LeftX), y = in.padAxis(PadAxis::LeftY);
    const float reach = std::max(std::abs(x), std::abs(y));
    if (!stickArmed_) {
        if (reach < kStickRelease) stickArmed_ = true;
        return false;
    }
    if (reach < kStickPress) return false;
    stickArmed_ = false;
    direction = std::abs(x) >= std::abs(y) ? (x < 0 ? FocusDirection::Left : FocusDirection::Right)
                                           : (y < 0 ? FocusDirection::Up : FocusDirection::Down);
    return true;
}

void FocusNavigation::Input() {
    EnsurePass();
    const InputSystem& in = world().System<InputSystem>();
    if (southTaken_ && !in.padButton(PadButton::South)) southTaken_ = false;
    if (!enabled) {
        shown_ = false;
        settling_ = nullptr;
        // A held stick is not a press once the focus comes back.
        stickArmed_ = false;
        if (in.padAxis(PadAxis::LeftX) == 0 && in.padAxis(PadAxis::LeftY) == 0) stickArmed_ = true;
        return;
    }
    // A finger (or the mouse) takes over: the frame goes until the next key.
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began) {
            shown_ = false;
            settling_ = nullptr;
        }
    if (settling_) {
        FinishTurn();
        return;
    }
    // The focused control went away (its panel closed): the frame goes with it.
    if (SceneObject* held = heldPager_.get(); held && !held->activeInHierarchy()) heldPager_ = nullptr;
    if (shown_ && !heldPager_ && (!focused_ || !IsTarget(*focused_))) shown_ = false;

    FocusDirection direction{};
    if (ReadDirection(direction)) {
        if (!shown_) ShowAgain();
        else Move(direction);
        return;
    }
    const bool south = in.padButtonDown(PadButton::South);
    if (in.keyDown(Key::Return) || south) {
        // A south press the focus used, to show the frame or to press, is not the strip's.
        if (!shown_) ShowAgain();
        else Submit();
        if (south && focused_) southTaken_ = true;
    }
}

// ---- the frame -----------------------------------------------------------------------------

void FocusNavigation::EnsurePass() {
    if (passAdded_) return;
    auto* rs = world().FindSystem<RenderSystem>();
    if (!rs) return;
    passAdded_ = true;
    // Over every canvas, as the last of the overlay's UI.
    rs->AddOverlayPass(EventSystem::kUiPassOrder + 50, [this](Draw2D& d) { DrawFrame(d); });
}

void FocusNavigation::DrawFrame(Draw2D& draw) {
    if (!enabled || !frameShown()) return;
    Vector2 min, max;
    if (SceneObject* held = heldPager_.get()) {
        IFocusPager* pager = nullptr;
        Transform* view = FindHandler<IFocusPager>(held, &pager) == held ? pager->FocusPagerFrame() : nullptr;
        if (!view || !ScreenRect(*view, min, max)) return;
    } else {
        Selectable* s = focused_.get();
        if (!s || !s->IsActiveAndEnabled() || !ScreenRect(s->transform(), min, max)) return;
    }
    const float h = static_cast<float>(draw.Height());
    draw.SetClip(Rect{});
    // Sized to the screen as the canvases are, from the 1080-wide reference.
    const float scale = std::max(static_cast<float>(draw.Width()) / 1080.0f, 0.25f);
    const float pad = framePadding * scale, band = frameWidth * scale, line = std::max(outlineWidth * scale, 1.0f);
    // Target pixels, y down.
    const Rect inner{min.x - pad, h - max.y - pad, max.x - min.x + 2 * pad, max.y - min.y + 2 * pad};
    auto ring = [&](const Rect& r, float w, Color c) {
        draw.FillRect({r.x - w, r.y - w, r.width + 2 * w, w}, c);
        draw.FillRect({r.x - w, r.y + r.height, r.width + 2 * w, w}, c);
        draw.FillRect({r.x - w, r.y, w, r.height}, c);
        draw.FillRect({r.x + r.width, r.y, w, r.height}, c);
    };
    // A dark line on both sides of the bright band, as every outline in the game has.
    const Rect inside{inner.x + line, inner.y + line, inner.width - 2 * line, inner.height - 2 * line};
    ring(inside, line, outlineColor);
    ring(inner, band, frameColor);
    const Rect outside{inner.x - band, inner.y - band, inner.width + 2 * band, inner.height + 2 * band};
    ring(outside, line, outlineColor);
}

}  // namespace engine
