/*
 * Turns pointer events into calls on UI handlers, using ray casts over the enabled canvases. Input
 * collects the frame's events, lays out the root canvases once and hands each event to Route,
 * which picks Down, Move or Up. Each of these refreshes lastHits_ through FrontHit and Cast; Down
 * and Up then climb from the hit object to a handler. PointerState carries the pressed and dragged
 * objects between events, so moves and releases do nothing without an earlier press. The canvas
 * list sorted for drawing also serves the ray cast, which walks it backwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/InsertionSort.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiWalk.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

bool Live(const Component* c) {
    auto* b = ComponentCast<const Behaviour>(c);
    return b && b->IsActiveAndEnabled();
}

/// Nearest object at or above `o` with a live component implementing I.
template <class I>
SceneObject* FindHandler(SceneObject* o) {
    // An object whose only handlers are disabled is passed over, and the search goes on to its
    // parent.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->object().components())
            if (ComponentCast<I>(c.get()) && Live(c.get())) return &t->object();
    }
    return nullptr;
}

/// Calls `f` on every live component of `o` implementing I. The handlers are taken before
/// the first call (a handler may add components); an object with a few handlers, as they
/// all are, takes no heap.
template <class I, class F>
void Execute(SceneObject* o, F&& f) {
    if (!o) return;
    constexpr size_t kInline = 8;
    Ref<Component> inlineTargets[kInline];
    std::vector<Ref<Component>> moreTargets;
    size_t count = 0;
    for (const auto& c : o->components())
        if (ComponentCast<I>(c.get()) && Live(c.get())) {
            if (count < kInline) inlineTargets[count] = Ref<Component>(c.get());
            else moreTargets.emplace_back(c.get());
            ++count;
        }
    for (size_t i = 0; i < count; ++i) {
        Ref<Component>& r = i < kInline ? inlineTargets[i] : moreTargets[i - kInline];
        // Checked again just before the call, since an earlier handler may have destroyed or
        // disabled this one.
        if (Component* c = r.get(); c && Live(c)) f(*ComponentCast<I>(c));
    }
}

bool HasRaycaster(const Canvas& c) {
    for (const auto& comp : c.object().components())
        if (auto* r = ComponentCast<GraphicRaycaster>(comp.get()); r && r->enabled()) return true;
    return false;
}

}  // namespace

EventSystem::EventSystem(World& world) : Subsystem(world) {
    // Canvases come and go with the HUD's parts in play; the list has room for a scene's worth.
    canvases_.reserve(32);
    world.System<InputSystem>().SetTargetLocator(
        [this](std::string_view path, Vector2& screenPoint) { return ScreenPointOf(path, screenPoint); });
}

bool EventSystem::ScreenPointOf(std::string_view path, Vector2& screenPoint) {
    SceneObject* o = world().Find(path);
    auto* rect = o ? ComponentCast<RectTransform>(&o->transform()) : nullptr;
    Canvas* canvas = o ? o->GetComponentInParent<Canvas>() : nullptr;
    if (!rect || !canvas) return false;
    // Where the layout puts it this frame, before anything has drawn it.
    canvas->rootCanvas().UpdateCanvas();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    screenPoint = RectTransformUtility::WorldToScreenPoint(canvas->rootCanvas().eventCamera(), centre);
    return true;
}

// ---- canvases --------------------------------------------------------------------------

Vector2 EventSystem::ScreenSize() const {
    // Both sides must be positive, so an override with one zero side is ignored as a whole.
    if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
    if (auto* rs = world().FindSystem<RenderSystem>())
        return {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
    return {1080, 1920};
}

void EventSystem::EnsurePasses() {
    if (passesAdded_) return;
    auto* rs = world().FindSystem<RenderSystem>();
    if (!rs) return;
    // Set only once a render system was found: earlier calls leave it false and try again later,
    // while later calls cannot add the passes twice.
    passesAdded_ = true;
    World* w = &world();
    rs->AddCameraPass(kUiPassOrder, [w](Draw2D& d, Camera& cam) { DrawWorldCanvases(*w, d, cam); });
    rs->AddOverlayPass(kUiPassOrder, [w](Draw2D& d) { DrawScreenCanvases(*w, d); });
}

void EventSystem::Register(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void EventSystem::Unregister(Canvas& c) { std::erase(canvases_, &c); }

std::vector<Canvas*> EventSystem::SortedRootCanvases() const {
    std::vector<Canvas*> roots;
    SortRootCanvases(roots);
    return roots;
}

void EventSystem::SortRootCanvases(std::vector<Canvas*>& roots) const {
    roots.clear();
    for (Canvas* c : canvases_)
        if (c->isRootCanvas()) roots.push_back(c);
    // Twice a frame while a finger moves: a sort that borrows no buffer from the heap.
    InsertionSort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        const bool bo = b->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        if (ao != bo) return !ao;  // world-space canvases first: overlays draw over them
        return a->sortingOrder < b->sortingOrder;
    });
}

// ---- ray cast ----------------------------------------------------------------------------

void EventSystem::RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out) {
    for (Canvas* c : SortedRootCanvases()) c->UpdateCanvas();
    Cast(screenPos, out);
}

void EventSystem::Cast(Vector2 screenPos, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<Canvas*>& order = castCanvases_;
    SortRootCanvases(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas& canvas = **it;
        if (!HasRaycaster(canvas)) continue;
        // The point on the canvas plane under the pointer (UI is flat, so one point serves all).
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPoint(canvas.eventCamera(), screenPos,
                                                           canvas.transform().position().z, world))
            continue;
        // Marks where this canvas's hits begin, so that the reversal below leaves the hits of
        // canvases further in front alone.
        const size_t first = out.size();
        // What the visit needs, behind one pointer: the walk's function holds it in place.
        struct Visit {
            Vector2 p, screenPos;
            Canvas* canvas;
            std::vector<RaycastResult>* out;
            int depth;
        } v{Vector2(world), screenPos, &canvas, &out, 0};
        WalkCanvas(
            canvas,
            [pv = &v](Graphic& g, const UiWalkState& s) {
                // Counted before the tests, so depth is the graphic's place in the walk and not
                // among the hits. If the graphics at 0, 2 and 5 are hit, the canvas adds them as
                // 5, 2, 0.
                const int d = pv->depth++;
                if (!g.raycastTarget || !s.group.blocksRaycasts) return;
                // The clip is compared in screen pixels, whereas the rectangle below is tested in
                // the graphic's own space, which is why Visit carries both points.
                if (s.clipped && !s.clip.Contains(pv->screenPos)) return;
                Vector2 local;
                if (!s.toWorld.ApplyInverse(pv->p, local) || !s.rect.Contains(local)) return;
                pv->out->push_back({Ref<SceneObject>(&g.object()), Ref<Graphic>(&g), pv->canvas, d, pv->screenPos});
            },
            walkScratch_);
        // Later in the walk means drawn later, so in front.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
}

// Leaves the whole hit list in lastHits_, which Down and Follow read right afterwards to set
// overUI.
RaycastResult EventSystem::FrontHit(Vector2 pos) {
    Cast(pos, lastHits_);
    return lastHits_.empty() ? RaycastResult{} : lastHits_.front();
}

bool EventSystem::IsPointerOverUI(int id) const {
    if (const PointerState* s = FindPointer(id); s && s->down) return s->overUI;
    // A released pointer has already left pointers_, so its last answer comes from the list that
    // Input clears at the start of each step.
    for (const auto& [upId, over] : releasedOverUI_)
        if (upId == id) return over;
    return false;
}

EventSystem::PointerState* EventSystem::FindPointer(int id) {
    for (auto& [pointerId, state] : pointers_)
        if (pointerId == id) return &state;
    return nullptr;
}

const EventSystem::PointerState* EventSystem::FindPointer(int id) const {
    return const_cast<EventSystem*>(this)->FindPointer(id);
}

// ---- pointers ----------------------------------------------------------------------------

void EventSystem::InjectPointer(int id, TouchPhase phase, Vector2 screenPos) { queue_.push_back({id, phase, screenPos}); }

void EventSystem::Input() {
    EnsurePasses();
    releasedOverUI_.clear();
    // This frame's events; the handlers may queue more for the next. Both lists keep their
    // storage from frame to frame.
    std::vector<Pending>& events = routing_;
    events.clear();
    // After the swap queue_ is empty, so anything a handler injects waits for the next step.
    // Injected events are routed ahead of the platform's touches, which are appended below.
    events.swap(queue_);
    if (auto* in = world().FindSystem<InputSystem>()) {
        for (const Touch& t : in->touches())
            if (t.phase != TouchPhase::Stationary) events.push_back({t.fingerId, t.phase, t.position});
    }
    if (events.empty()) return;
    // Layouts are current before any hit test of this frame.
    SortRootCanvases(inputCanvases_);
    for (Canvas* c : inputCanvases_) c->UpdateCanvas();
    for (const Pending& p : events) {
        // Events read while disabled are dropped, not kept: a release lost here leaves its pointer
        // down until another release or press with the same id arrives.
        if (!enabled) continue;
        Route(p);
    }
}

void EventSystem::Route(const Pending& p) {
    switch (p.phase) {
        case TouchPhase::Began: {
            PointerState* found = FindPointer(p.id);
            // InjectPointer only queues, so a handler that calls it does not grow pointers_ while
            // this reference points into it.
            PointerState& s = found ? *found : pointers_.emplace_back(p.id, PointerState{}).second;
            // A second press without a release in between first ends the old one as canceled, so
            // the old handlers get their up and end-drag calls but no click.
            if (s.down) Up(s, p.pos, true);
            s = PointerState{};
            s.data.pointerId = p.id;
            Down(s, p.pos);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            PointerState* s = FindPointer(p.id);
            if (s && s->down && p.pos != s->data.position) Move(*s, p.pos);
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            PointerState* s = FindPointer(p.id);
            if (!s || !s->down) break;
            Up(*s, p.pos, p.phase == TouchPhase::Canceled);
            // Read after Up, which updates it at the release point, and before the erase below
            // destroys the state.
            const bool over = s->overUI;
            bool noted = false;
            // An id can come up more than once in a frame; the latest release replaces the earlier
            // answer, keeping one entry for each id.
            for (auto& [upId, wasOver] : releasedOverUI_)
                if (upId == p.id) {
                    wasOver = over;
                    noted = true;
                }
            if (!noted) releasedOverUI_.emplace_back(p.id, over);
            std::erase_if(pointers_, [&](const auto& entry) { return entry.first == p.id; });
            break;
        }
    }
}

void EventSystem::Down(PointerState& s, Vector2 pos) {
    PointerEventData& e = s.data;
    e.position = e.pressPosition = pos;
    e.delta = {};
    e.pointerPressRaycast = e.pointerCurrentRaycast = FrontHit(pos);
    e.pressEventCamera = e.pointerCurrentRaycast.canvas ? e.pointerCurrentRaycast.canvas->eventCamera() : nullptr;
    e.eligibleForClick = true;
    e.dragging = false;
    s.down = true;
    s.overUI = !lastHits_.empty();

    SceneObject* target = e.pointerCurrentRaycast.object.get();
    SceneObject* press = FindHandler<IPointerDownHandler>(target);
    // Stored before the handlers run, so OnPointerDown already sees the pressed object in the
    // event data.
    e.pointerPress = press;
    e.pointerDrag = FindHandler<IDragHandler>(target);
    // With no down handler, the click handler's object is remembered without being called, so that
    // Up can still match it and send the click.
    if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    else e.pointerPress = FindHandler<IPointerClickHandler>(target);
}

PointerEventData& EventSystem::Follow(PointerState& s, Vector2 pos) {
    PointerEventData& e = s.data;
    // Must come before position is overwritten: going from (100, 50) to (104, 47) gives a delta of
    // (4, -3).
    e.delta = pos - e.position;
    e.position = pos;
    e.pointerCurrentRaycast = FrontHit(pos);
    s.overUI = !lastHits_.empty();
    return e;
}

void EventSystem::Move(PointerState& s, Vector2 pos) {
    PointerEventData& e = Follow(s, pos);
    SceneObject* drag = e.pointerDrag.get();
    if (!drag) return;
    if (!e.dragging) {
        bool threshold = false;
        // One handler on the object asking for the threshold is enough to apply it to all of them.
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { threshold = threshold || h.UsesDragThreshold(); });
        const float need = threshold ? kDragThreshold : 0.0f;
        // Measured from the press point, not the last move, so slow drags add up. With a threshold
        // of 10, an offset of (6, 8) gives 100 against 100 and starts the drag; without one, the
        // first move does.
        if ((pos - e.pressPosition).SqrMagnitude() < need * need) return;
        e.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag of something else takes the pointer from the pressed object: no click.
        if (SceneObject* press = e.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
        }
    }
    // Looked up again because OnBeginDrag may have cleared pointerDrag or destroyed the object.
    // The move that starts a drag also sends its first OnDrag.
    if (SceneObject* d = e.pointerDrag.get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(PointerState& s, Vector2 pos, bool canceled) {
    PointerEventData& e = Follow(s, pos);
    SceneObject* press = e.pointerPress.get();
    if (press) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Climbs from what is under the pointer now, so releasing over another child of the
        // pressed object still counts as a click on it.
        SceneObject* clickTarget = FindHandler<IPointerClickHandler>(e.pointerCurrentRaycast.object.get());
        if (!canceled && e.eligibleForClick && clickTarget == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    // The drag ends after the up and click calls, so those handlers still see dragging as true. A
    // canceled pointer gets its OnEndDrag too.
    if (e.dragging) {
        if (SceneObject* d = e.pointerDrag.get())
            Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Cleared only after the last handler, since the calls above read these fields through the
    // event data.
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.pointerDrag = nullptr;
    s.down = false;
}

}  // namespace engine
