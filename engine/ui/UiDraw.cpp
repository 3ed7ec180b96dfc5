#include "engine/ui/UiDraw.h"

#include <functional>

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
    // Overlay space has y up and the target has y down: at height 600, y = 100 becomes 500.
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
    std::vector<Graphic*> walk;  // the walk's graphics of one object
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

// Draws each graphic the walk visits, keeping the clip in step with the masks above it.
// The walk holds it by reference, so a canvas's draw takes no heap.
struct CanvasDrawer {
    UiDrawContext& ctx;
    float height;  // the target's, to turn screen rects (origin bottom-left) into its pixels
    bool clipping = false;
    Rect currentClip;

    void operator()(Graphic& g, const UiWalkState& s) {
        Draw2D& draw = ctx.draw;
        if (s.clipped) {
            const Rect px{s.clip.x, height - s.clip.yMax(), s.clip.width, s.clip.height};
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
    }
};

void DrawCanvas(Canvas& canvas, UiDrawContext& ctx, std::vector<Graphic*>& walkScratch) {
    canvas.UpdateCanvas();
    CanvasDrawer drawer{ctx, static_cast<float>(ctx.draw.Height()), false, Rect{}};
    WalkCanvas(canvas, std::ref(drawer), walkScratch);
    if (drawer.clipping) ctx.draw.SetClip(Rect{});
}

}  // namespace

void DrawScreenCanvases(World& world, Draw2D& draw) {
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    UiDrawContext ctx(draw);
    ScratchLease lease(world, ctx);
    UiDrawScratch& scratch = world.System<UiDrawScratch>();
    es->SortRootCanvases(scratch.roots);
    for (Canvas* canvas : scratch.roots) {
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        StartCanvas(ctx);
        DrawCanvas(*canvas, ctx, scratch.walk);
    }
}

void DrawWorldCanvases(World& world, Draw2D& draw, Camera& camera) {
    EventSystem* es = world.FindSystem<EventSystem>();
    if (!es) return;
    const CameraView view = camera.View(draw.Width(), draw.Height());
    UiDrawContext ctx(draw);
    ScratchLease lease(world, ctx);
    ctx.toTarget = [&view](Vector3 p) { return view.WorldToPixel(p); };
    UiDrawScratch& scratch = world.System<UiDrawScratch>();
    es->SortRootCanvases(scratch.roots);
    for (Canvas* canvas : scratch.roots) {
        if (canvas->renderMode != CanvasRenderMode::WorldSpace || canvas->eventCamera() != &camera) continue;
        StartCanvas(ctx);
        DrawCanvas(*canvas, ctx, scratch.walk);
    }
}

void DrawCanvases(World& world, Draw2D& draw) {
    for (Camera* cam : Camera::allCameras()) DrawWorldCanvases(world, draw, *cam);
    DrawScreenCanvases(world, draw);
}

}  // namespace engine
