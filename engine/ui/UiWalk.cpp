#include "engine/ui/UiWalk.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void Walk(SceneObject& o, UiWalkState state, const Camera* camera,
          const std::function<void(Graphic&, const UiWalkState&)>& visit) {
    if (!o.activeInHierarchy()) return;
    state.group = CanvasGroup::Combine(state.group, o);
    for (const auto& c : o.components()) {
        auto* m = dynamic_cast<RectMask2D*>(c.get());
        if (!m || !m->enabled()) continue;
        Vector3 corners[4];
        static_cast<RectTransform&>(o.transform()).GetLocalCorners(corners);
        for (auto& p : corners) p = o.transform().TransformPoint(p);
        const Rect r = ScreenBounds(corners, camera);
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
    }
    for (size_t i = 0; i < o.components().size(); ++i) {
        auto* g = dynamic_cast<Graphic*>(o.components()[i].get());
        if (g && g->enabled()) visit(*g, state);
    }
    for (Transform* child : o.transform().children()) Walk(child->object(), state, camera, visit);
}
}  // namespace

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
    UiWalkState start;
    if (Transform* p = canvas.transform().parent()) start.group = CanvasGroup::Of(p->object());
    Walk(canvas.object(), start, canvas.eventCamera(), visit);
}

}  // namespace engine
