#include "engine/ui/UiDraw.h"

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiWalk.h"
#include "engine/render/Camera.h"

namespace engine {

Vector2 UiDrawContext::ToTarget(Vector3 world) const {
    if (toTarget) return toTarget(world);
    return {world.x, static_cast<float>(draw.Height()) - world.y};
}

namespace {

// The graphics' scratch lists, kept from canvas to canvas and frame to frame for their
// storage, so a steady frame of UI takes no heap.
class UiDrawScratch final : public Subsystem {
public:
    explicit UiDrawScratch(World& world) : Subsystem(world) {}
    std::vector<Vector2> points;
    std::vector<Vertex2D> vertices;
    std::vector<int> indices;
    std::vector<Canvas*> roots;  // the root canvases of the pass being drawn
};

// Lends the world's scratch lists to a context for as long as it lives.
class ScratchLease {
public:
    ScratchLease(World& world, UiDrawContext& ctx) : scratch_(world.System<UiDrawScratch>()), ctx_(ctx) { Swap(); }
    ~ScratchLease() { Swap(); }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

private:
    void Swap() {
        ctx_.points.swap(scratch_.points);
        ctx_.vertices.swap(scratch_.vertices);
        ctx_.indices.swap(scratch_.indices);
    }
    UiDrawScratch& scratch_;
    UiDrawContext& ctx_;
};

// Each canvas starts as a new context would (the lists are cleared by whatever uses them).
void StartCanvas(UiDrawContext& ctx) {
    ctx.alpha = 1;
    ctx.rect = Rect{};
    ctx.toWorld = UiAffine{};
}

void DrawCanvas(Canvas& canvas, UiDrawContext& ctx) {
    canvas.UpdateCanvas();
    Draw2D& draw = ctx.draw;
    const float h = static_cast<float>(draw.Height());
    bool clipping = false;
    Rect currentClip;
    WalkCanvas(canvas, [&](Graphic& g, const UiWalkState& s) {
        if (s.clipped) {
            const Rect px{s.clip.x, h - s.clip.yMax(), s.clip.width, s.clip.height};
            // An empty clip means "no clip" to Draw2D: what is clipped away entirely is skipped.
            if (px.width <= 0 || px.height <= 0) return;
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
    if (clipping) draw.SetClip(Rect{});
}

}  // namespace

void DrawScreenCanvases(World& world, Draw2D& draw) {
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    UiDrawContext ctx(draw);
    ScratchLease lease(world, ctx);
    std::vector<Canvas*>& roots = world.System<UiDrawScratch>().roots;
    es->SortRootCanvases(roots);
    for (Canvas* canvas : roots) {
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        StartCanvas(ctx);
        DrawCanvas(*canvas, ctx);
    }
}

void DrawWorldCanvases(World& world, Draw2D& draw, Camera& camera) {
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    const CameraView view = camera.View(draw.Width(), draw.Height());
    UiDrawContext ctx(draw);
    ScratchLease lease(world, ctx);
    ctx.toTarget = [&view](Vector3 p) { return view.WorldToPixel(p); };
    std::vector<Canvas*>& roots = world.System<UiDrawScratch>().roots;
    es->SortRootCanvases(roots);
    for (Canvas* canvas : roots) {
        if (canvas->renderMode != CanvasRenderMode::WorldSpace || canvas->eventCamera() != &camera) continue;
        StartCanvas(ctx);
        DrawCanvas(*canvas, ctx);
    }
}

void DrawCanvases(World& world, Draw2D& draw) {
    for (Camera* cam : Camera::allCameras()) DrawWorldCanvases(world, draw, *cam);
    DrawScreenCanvases(world, draw);
}

}  // namespace engine
