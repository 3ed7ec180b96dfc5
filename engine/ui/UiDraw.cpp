/*
 * Runs the UI passes: the event system supplies the sorted root canvases, each pass picks those of
 * its render mode, and DrawCanvas walks each one. One context per canvas is refilled for every
 * graphic drawn, so its rect, alpha and map hold only during that Draw call.
 */
#include "engine/ui/UiDraw.h"

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiWalk.h"
#if __has_include("engine/render/Camera.h")
#include "engine/render/Camera.h"
#define PEEKSHOT_UI_HAS_CAMERA 1
#endif

namespace engine {

Vector2 UiDrawContext::ToTarget(Vector3 world) const {
    if (toTarget) return toTarget(world);
    // Overlay space has y up and the target has y down: at height 600, y = 100 becomes 500.
    return {world.x, static_cast<float>(draw.Height()) - world.y};
}

namespace {

void DrawCanvas(Canvas& canvas, UiDrawContext& ctx) {
    // The walk reads rects as they stand, so the layout must be brought up to date first.
    canvas.UpdateCanvas();
    Draw2D& draw = ctx.draw;
    const float h = static_cast<float>(draw.Height());
    bool clipping = false;
    Rect currentClip;
    WalkCanvas(canvas, [&](Graphic& g, const UiWalkState& s) {
        if (s.clipped) {
            // The clip has its origin at the bottom left, so its top edge becomes the target's y:
            // at height 600, a clip from y 100 to 150 starts at 450.
            const Rect px{s.clip.x, h - s.clip.yMax(), s.clip.width, s.clip.height};
            // An empty clip means "no clip" to Draw2D: what is clipped away entirely is skipped.
            if (px.width <= 0 || px.height <= 0) return;
            // The clip is set only when it differs from the one in force, as neighbouring graphics
            // often share a mask.
            if (!clipping || px != currentClip) {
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
        ctx.rect = s.rect;
        ctx.toWorld = s.toWorld;
        g.Draw(ctx);
    });
    // The last graphic may have been masked, and its clip must not carry over to the next canvas.
    if (clipping) draw.SetClip(Rect{});
}

}  // namespace

void DrawScreenCanvases(World& world, Draw2D& draw) {
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    for (Canvas* canvas : es->SortedRootCanvases()) {
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        UiDrawContext ctx(draw);
        DrawCanvas(*canvas, ctx);
    }
}

void DrawWorldCanvases(World& world, Draw2D& draw, Camera& camera) {
#ifdef PEEKSHOT_UI_HAS_CAMERA
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    const CameraView view = camera.View(draw.Width(), draw.Height());
    for (Canvas* canvas : es->SortedRootCanvases()) {
        if (canvas->renderMode != CanvasRenderMode::WorldSpace || canvas->eventCamera() != &camera) continue;
        UiDrawContext ctx(draw);
        // Capturing by reference works because the view outlives each context made in this loop.
        ctx.toTarget = [&view](Vector3 p) { return view.WorldToPixel(p); };
        DrawCanvas(*canvas, ctx);
    }
#else
    (void)world;
    (void)draw;
    (void)camera;
#endif
}

void DrawCanvases(World& world, Draw2D& draw) {
#ifdef PEEKSHOT_UI_HAS_CAMERA
    for (Camera* cam : Camera::allCameras()) DrawWorldCanvases(world, draw, *cam);
#endif
    DrawScreenCanvases(world, draw);
}

}  // namespace engine
