/*
 * Visits a canvas's enabled graphics depth first, parents before children, with the group state,
 * clip, rectangle and world map gathered on the way down. WalkCanvas seeds the group and map from
 * the canvas's ancestors, and Walker extends its copy at each object before handing it to the
 * children. ScreenBounds turns a mask's corners into the clip.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

UiAffine UiAffine::Local(const Transform& t) {
    const Quaternion q = t.localRotation();
    // Rotation about z only: cos and sin of the angle from the quaternion's z and w.
    const float cs = 1 - 2 * q.z * q.z, sn = 2 * q.z * q.w;
    const Vector3 s = t.localScale(), p = t.localPosition();
    // Scale acts before rotation, and translation comes last: a quarter turn with scale (2, 1)
    // gives a = 0, b = 2, c = -1, d = 0.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

UiAffine UiAffine::World(const Transform& t) {
    const UiAffine local = Local(t);
    return t.parent() ? World(*t.parent()) * local : local;
}

// n is applied first, then m, so a parent's map stands on the left: scaling by 2 and then shifting
// by 10 takes x = 1 to 12.
UiAffine operator*(const UiAffine& m, const UiAffine& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

bool UiAffine::ApplyInverse(Vector2 p, Vector2& out) const {
    const float det = a * d - b * c;
    // `out` stays untouched on failure, so callers must check the result.
    if (det == 0 || !IsFinite(det)) return false;
    const float x = p.x - tx, y = p.y - ty;
    out = {(d * x - c * y) / det, (-b * x + a * y) / det};
    return true;
}

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Disjoint inputs give zero size, not a negative one: x ranges 0..10 and 20..30 yield 20..20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

struct Walker {
    const Camera* camera;
    const std::function<void(Graphic&, const UiWalkState&)>& visit;
    std::vector<Graphic*>& graphics;  // reused per object

    // `state` comes by value, so a mask or group met in one branch does not leak into its
    // siblings.
    void Walk(SceneObject& o, UiWalkState state, const UiAffine& parentWorld, const Rect& parentRect) {
        if (!o.activeInHierarchy()) return;
        const Transform& t = o.transform();
        state.toWorld = parentWorld * UiAffine::Local(t);
        const auto* rt = ComponentCast<const RectTransform>(&t);
        state.rect = rt ? rt->RectInParent(parentRect) : Rect{};
        state.group = CanvasGroup::Combine(state.group, o);
        const size_t first = graphics.size();
        for (const auto& c : o.components()) {
            const TypeInfo& type = c->Type();
            if (type.IsA(Graphic::StaticType())) {
                auto* g = static_cast<Graphic*>(c.get());
                if (g->enabled()) graphics.push_back(g);
            } else if (type.IsA(RectMask2D::StaticType()) && static_cast<RectMask2D*>(c.get())->enabled()) {
                const Rect& r = state.rect;
                Vector3 corners[4];
                const Vector2 local[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
                for (int i = 0; i < 4; ++i) {
                    const Vector2 w = state.toWorld.Apply(local[i]);
                    // The flat map carries no z, so the corner takes the transform's own world
                    // depth.
                    corners[i] = {w.x, w.y, t.position().z};
                }
                const Rect s = ScreenBounds(corners, camera);
                state.clip = state.clipped ? Intersect(state.clip, s) : s;
                state.clipped = true;
            }
        }
        // Visiting waits until the components have been scanned, so a mask also clips graphics
        // listed before it on its own object.
        for (size_t i = first; i < graphics.size(); ++i) visit(*graphics[i], state);
        graphics.resize(first);
        for (Transform* child : t.children()) Walk(child->object(), state, state.toWorld, state.rect);
    }
};
}  // namespace

// A turned rectangle gets its enclosing box: one of 100 by 100 pixels on screen, rotated 45
// degrees, gives about 141 by 141.
Rect ScreenBounds(const Vector3 worldCorners[4], const Camera* camera) {
    Vector2 lo = RectTransformUtility::WorldToScreenPoint(camera, worldCorners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p = RectTransformUtility::WorldToScreenPoint(camera, worldCorners[i]);
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiWalkState&)>& visit) {
    std::vector<Graphic*> scratch;
    WalkCanvas(canvas, visit, scratch);
}

void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiWalkState&)>& visit,
                std::vector<Graphic*>& scratch) {
    scratch.clear();
    UiWalkState start;
    UiAffine parentWorld;
    const Transform& t = canvas.transform();
    // Objects above the canvas still contribute their group state and maps; masks up there do not,
    // as the clip starts unset.
    if (Transform* p = t.parent()) {
        start.group = CanvasGroup::Of(p->object());
        parentWorld = UiAffine::World(*p);
    }
    Walker w{canvas.eventCamera(), visit, scratch};
    w.Walk(canvas.object(), start, parentWorld, canvas.rectTransform().ParentRect());
}

}  // namespace engine
