#pragma once
// RenderSystem: the Render step of the frame. For each active, enabled camera in depth order it
// calls OnBeforeCull on the behaviours of the camera's object, clears the viewport (the
// first camera also clears the screen around its viewport to its background) and
// draws the world's renderers sorted by sorting layer and order (then, for a camera that
// sorts by depth, from the highest sort point on its picture to the lowest; sorting groups
// draw as one unit each), then that camera's passes (world-space UI); then the screen passes (the UI canvases) in ascending order;
// then, while gizmos are shown, every behaviour's OnDrawGizmos; then the immediate-mode
// overlay (every behaviour's OnOverlay). It owns the drawing
// target: the window's renderer when there is one, else an offscreen software target
// of the screen size, so headless runs and tests draw (and take screenshots) the same.
// Headless app runs draw only the frames a screenshot waits for (see DrawMode).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/platform/Display.h"
#include "engine/render/SpriteWarmer.h"

namespace engine {

class Behaviour;
class Camera;
class Draw2D;
class Renderer;
class SceneObject;
class SortingGroup;
class SdlDraw2D;
class Window;

class RenderSystem : public Subsystem {
public:
    /// The thread that makes loaded sprites' pixels ahead of their first showing (tests,
    /// benchmarks: Drain() waits for it).
    SpriteWarmer& spriteWarmer() { return warmer_; }
    /// Screen size used until told otherwise (the portrait window's).
    static constexpr int kDefaultWidth = Display::kDefaultWidth;
    static constexpr int kDefaultHeight = Display::kDefaultHeight;

    /// Made by world.System<RenderSystem>(); reads the screen size from the world's Display.
    explicit RenderSystem(World& world);
    /// Warns about screenshots that were never taken.
    ~RenderSystem() override;

    /// Render step order among systems.
    int Order() const override { return 0; }
    /// Render step (the world calls it): OnBeforeCull, cameras, passes, overlay, due screenshots.
    void Render() override;
    /// After the SceneLoad step: paces the frame to the window's frame rate (windowed runs only).
    void FrameEnd() override;

    // ---- the target ----
    /// The drawing back end, made on first use (offscreen at the screen size unless a window was given).
    SdlDraw2D& target();
    /// Screen size in pixels (the window's drawable size, or the offscreen size), as Display has it.
    int screenWidth() const { return display_.width(); }
    int screenHeight() const { return display_.height(); }
    /// Sets the offscreen size (headless --screen, tests). With a window the window decides.
    /// Not from Render step code: the target being drawn is resized at once.
    void SetScreenSize(int width, int height);
    /// Draws into the window from now on (and owns it); each frame is presented there and
    /// paced at the frame end by Time's target frame rate and vertical sync. Between frames.
    void UseWindow(std::unique_ptr<Window> window);
    /// The window, or null in headless runs.
    Window* window() const { return window_.get(); }
    /// True once a window was given.
    bool hasWindow() const { return windowed_; }

    /// Safe area in screen pixels (origin bottom-left); the whole screen unless set.
    Rect safeArea() const { return display_.safeArea(); }
    void SetSafeArea(std::optional<Rect> area) { display_.SetSafeArea(area); }

    /// EveryFrame draws each frame (tests read the pixels). WhenCaptured, for headless runs,
    /// draws only frames that a screenshot is waiting for; the other frames still call
    /// OnBeforeCull and let trails sample, but skip the drawing, the UI and the overlay.
    enum class DrawMode { EveryFrame, WhenCaptured };
    /// Chooses which frames draw (EveryFrame unless set).
    void SetDrawMode(DrawMode mode) { drawMode_ = mode; }
    DrawMode drawMode() const { return drawMode_; }

    /// Shows the behaviours' gizmos (OnDrawGizmos) over every drawn frame from now on, or not.
    void SetGizmosEnabled(bool on) { gizmos_ = on; }
    /// True while gizmos are shown.
    bool gizmosEnabled() const { return gizmos_; }

    // ---- passes ----
    /// A pass draws through the target; a camera pass also gets its camera.
    using ScreenPass = std::function<void(Draw2D&)>;
    using CameraPass = std::function<void(Draw2D&, Camera&)>;
    /// Adds a pass drawn after every camera, before the overlay (screen-space UI); lower
    /// `order` draws first, equal orders in the order added. Returns a handle for RemovePass.
    /// The pass calls are not for Render step code (passes, OnBeforeCull, OnOverlay): the list
    /// is being walked then.
    int AddOverlayPass(int order, ScreenPass pass);
    /// Adds a pass drawn for each camera after its renderers, inside its viewport (world-space UI).
    int AddCameraPass(int order, CameraPass pass);
    /// Removes a pass; unknown handles are ignored.
    void RemovePass(int handle);

    // ---- sorting layers ----
    /// Sorting layers back to front. Unknown names sort as "Default" (warned once each).
    void SetSortingLayers(std::vector<std::string> names);
    /// The sorting layers, back to front.
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    /// Index of a sorting layer, or that of "Default" when unknown.
    int SortingLayerIndex(std::string_view name);

    // ---- screenshots ----
    /// Told once a requested screenshot is written (ok) or has failed (ok false, with why).
    using ShotDone = std::function<void(bool ok, const std::string& error)>;
    /// Writes what the screen shows to a PNG, scaled by `scale`. Between frames (or after
    /// the render step) it reads the last finished frame of an offscreen target at once;
    /// otherwise, and always with a window, it is taken at the end of the next render step.
    /// Returns false (with `error`) only when it failed at once. `done`, when given, is
    /// called once the file is written or the capture failed (at once, or at that render
    /// step); a run that ends first only warns.
    bool CaptureScreenshot(const std::string& path, float scale, std::string* error = nullptr, ShotDone done = {});
    /// Takes a screenshot at the end of frame `frameIndex` (0 is the first frame).
    void ScheduleScreenshot(long long frameIndex, std::string path, float scale = 1.0f);
    /// Screenshots scheduled or requested but not yet taken.
    int pendingScreenshots() const { return static_cast<int>(pendingShots_.size()); }
    /// Scheduled screenshots (ScheduleScreenshot) that could not be written, so far.
    int failedScheduledScreenshots() const { return failedScheduledShots_; }

    // ---- registries (engine use: cameras and renderers add themselves) ----
    /// Called by Camera as it joins and leaves the world.
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    /// Returns the renderer's creation sequence number.
    uint64_t AddRenderer(Renderer* r);
    /// Called by Renderer as it leaves the world. Constant time: its place is emptied and
    /// the list closes up (in creation order) once half of it is empty, between walks.
    void RemoveRenderer(Renderer* r);
    /// Called by SortingGroup as it joins the world; returns its creation sequence number,
    /// counted with the renderers'.
    uint64_t AddSortingGroup(SortingGroup* g);
    /// Called by SortingGroup as it leaves the world.
    void RemoveSortingGroup(SortingGroup* g);
    /// Renderers in the world, in creation order (diagnostics, tests).
    size_t rendererCount() const { return renderers_.size() - emptyRendererSlots_; }
    /// Every camera, made order (including inactive and template ones).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// Active, enabled cameras in render order.
    std::vector<Camera*> ActiveCameras() const;
    /// The same into `out` (emptied first), so a frame can reuse its storage.
    void CollectActiveCameras(std::vector<Camera*>& out) const;

    /// Frames drawn so far (diagnostics).
    long long framesRendered() const { return framesRendered_; }

private:
    struct Pass {
        int handle;
        int order;
        ScreenPass screen;
        CameraPass camera;
    };
    // One renderer's place in the draw. A renderer alone is a unit of its own; the renderers
    // of a sorting group share the group's unit keys and are ordered inside it by their
    // member keys.
    struct SortEntry {
        int layer;
        int order;
        float height;       // the unit's sort point along the camera's up (0 unless it sorts by depth)
        float z;
        uint64_t sequence;  // the unit's: unique per renderer or group, so a group's members stay together
        int memberOrder;
        float memberZ;
        uint64_t memberSequence;
        Renderer* renderer;
    };
    static bool DrawsBefore(const SortEntry& a, const SortEntry& b);
    struct Shot {
        long long frame;  // -1: the next render
        std::string path;
        float scale;
        ShotDone done;
    };
    void DrawCamera(Camera& cam, bool first);
    static void ClearBars(SdlDraw2D& d, const Rect& viewport, Color color);
    void DrawGizmos(SdlDraw2D& d, const std::vector<Camera*>& cams);
    static void CallBeforeCull(Camera& cam);
    bool ShotDue(long long frameIndex) const;
    void TakeDueScreenshots(long long frameIndex);
    static bool WriteShot(SdlDraw2D& d, const std::string& path, float scale, std::string& error);

    Display& display_;
    std::shared_ptr<Window> window_;     // declared before target_: the target goes first
    std::unique_ptr<SdlDraw2D> target_;
    bool windowed_ = false;
    std::vector<Camera*> cameras_;
    std::vector<Camera*> frameCameras_;  // this frame's active cameras, kept between frames
    void CloseUpRenderers();
    std::vector<Renderer*> renderers_;        // creation order; null where one has left (templates' never draw)
    std::vector<Renderer*> beforeRenderers_;  // those of them with a BeforeRender (trails)
    size_t emptyRendererSlots_ = 0;
    int walkingRenderers_ = 0;                // render steps under way: the list keeps its places
    uint64_t nextRendererSequence_ = 1;
    std::vector<SortingGroup*> sortingGroups_;  // made order; templates' never draw and are left out
    std::vector<std::pair<const SceneObject*, SortingGroup*>> frameGroups_;  // a draw's active groups, by object
    std::vector<Pass> passes_;
    int nextPassHandle_ = 1;
    // Lists a drawn frame fills, kept from frame to frame for their storage so that a steady
    // frame takes no heap: a camera's renderers in draw order, the passes of one kind in
    // order, the behaviours the overlay (and the gizmos) call.
    std::vector<SortEntry> frameEntries_;
    std::vector<const Pass*> framePasses_;
    std::vector<Behaviour*> frameBehaviours_;
    void SortedPasses(bool camera);
    void CollectBehaviours();
    std::vector<std::string> sortingLayers_;
    std::unordered_map<std::string, int> sortingIndex_;
    std::unordered_map<std::string, bool> warnedLayers_;
    std::unordered_set<int64_t> warnedPerspective_;
    std::vector<Shot> pendingShots_;
    int failedScheduledShots_ = 0;
    long long framesRendered_ = 0;
    DrawMode drawMode_ = DrawMode::EveryFrame;
    bool lastFrameDrawn_ = false;
    bool gizmos_ = false;
    // Makes the pixels of loaded sprites not yet shown, between drawn frames; last, so its
    // thread stops before anything else here goes.
    SpriteWarmer warmer_;
};

}  // namespace engine
