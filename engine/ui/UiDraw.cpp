#include "engine/ui/UiDraw.h"

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiWalk.h"

namespace engine {

Vector2 UiDrawContext::ToTarget(Vector3 world) const {
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, world);
    return {s.x, static_cast<float>(draw.Height()) - s.y};
}

void DrawCanvases(World& world, Draw2D& draw) {
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    const float h = static_cast<float>(draw.Height());
    for (Canvas* canvas : es->SortedRootCanvases()) {
        canvas->UpdateCanvas();
        UiDrawContext ctx{draw, canvas->eventCamera(), 1};
        bool clipping = false;
        Rect currentClip;
        WalkCanvas(*canvas, [&](Graphic& g, const UiWalkState& s) {
            if (s.clipped) {
                const Rect px{s.clip.x, h - s.clip.yMax(), s.clip.width, s.clip.height};
                if (!clipping || px != currentClip) {
                    // An empty clip would mean "no clip" to Draw2D: skip what is clipped away entirely.
                    if (px.width <= 0 || px.height <= 0) return;
                    draw.SetClip(px);
                    clipping = true;
                    currentClip = px;
                }
            } else if (clipping) {
                draw.SetClip(Rect{});
                clipping = false;
            }
            ctx.alpha = s.group.alpha;
            if (ctx.alpha <= 0) return;
            g.Draw(ctx);
        });
        if (clipping) draw.SetClip(Rect{});
    }
}

}  // namespace engine
