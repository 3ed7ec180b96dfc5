#pragma once
// EventSystem: routes pointers to the UI at the Input step of the frame. It reads this frame's
// touches from Input (and pointers injected directly), ray-casts the canvases front to
// back at each pointer and sends the events:
//   - down goes to the nearest IPointerDownHandler at or above the front-most hit (else
//     the nearest IPointerClickHandler there); that object takes the pointer;
//   - drag and up go to the objects that took the pointer, wherever it is by then;
//   - click goes to the pressed object when the pointer comes up over it and no drag of
//     another object took the pointer away.
// It also keeps the list of enabled canvases and the screen size they scale to.
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class Graphic;
class Draw2D;

class EventSystem final : public Subsystem {
public:
    /// Pixels a pointer must move before a threshold drag starts.
    static constexpr float kDragThreshold = 10.0f;

    /// Made by world.System<EventSystem>() (canvases do, as they are enabled); also lets input
    /// scripts name UI objects (`tap @Canvas/Button`, see ScreenPointOf).
    explicit EventSystem(World& world);
    /// After the platform input system, so this frame's touches are already read.
    int Order() const override { return 100; }
    /// Input step (the world calls it): routes this frame's pointer events to their handlers.
    void Input() override;

    // ---- pointers ----
    /// Queues a pointer event for the next Input step (tests and tools; platform touches
    /// arrive through Input). Began: down, Moved/Stationary: move, Ended: up, Canceled: up without a click.
    void InjectPointer(int id, TouchPhase phase, Vector2 screenPos);
    /// Every UI hit under `screenPos`, front-most first (canvases with an enabled GraphicRaycaster
    /// only), after bringing the layouts up to date.
    void RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out);
    /// Hits of the latest pointer event routed, front-most first, for diagnostics.
    const std::vector<RaycastResult>& LastHits() const { return lastHits_; }
    /// True when the pointer `id` was over a UI hit at its latest event: while it is down,
    /// and in the frame it comes up.
    bool IsPointerOverUI(int id) const;
    /// The centre of the active UI object at `path` ("Canvas/Panel/Button") as the screen
    /// shows it, in screen pixels; false when no active object with a RectTransform under a
    /// canvas is there.
    bool ScreenPointOf(std::string_view path, Vector2& screenPoint);
    /// When false, pointer events are read but not routed.
    bool enabled = true;

    // ---- canvases ----
    /// Screen size in pixels that screen-overlay canvases scale to. Until the platform
    /// reports one it is the 1080x1920 reference.
    Vector2 ScreenSize() const;
    /// Overrides the screen size (tests, tools); a zero size returns to the platform's.
    void SetScreenSize(Vector2 size) { screenOverride_ = size; }
    /// Enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    /// Root canvases in draw order: world-space ones first, then screen overlays, each by sorting order.
    std::vector<Canvas*> SortedRootCanvases() const;
    /// The same into `out` (cleared first), whose storage a caller keeps from frame to frame.
    void SortRootCanvases(std::vector<Canvas*>& out) const;
    /// Order of the UI passes among the render passes.
    static constexpr int kUiPassOrder = 100;
    /// Hooks the UI passes into the render service once it exists (called by canvases and at the
    /// Input step).
    void EnsurePasses();
    /// Engine use: Canvas registers itself while enabled.
    void Register(Canvas& c);
    void Unregister(Canvas& c);

private:
    struct Pending {
        int id;
        TouchPhase phase;
        Vector2 pos;
    };
    struct PointerState {
        PointerEventData data;
        bool down = false;
        bool overUI = false;
    };
    void Route(const Pending& p);
    void Down(PointerState& s, Vector2 pos);
    void Move(PointerState& s, Vector2 pos);
    /// Moves the pointer's event data to `pos` and finds what is under it.
    PointerEventData& Follow(PointerState& s, Vector2 pos);
    void Up(PointerState& s, Vector2 pos, bool canceled);
    RaycastResult FrontHit(Vector2 pos);
    /// RaycastAll on the layouts as they are.
    void Cast(Vector2 screenPos, std::vector<RaycastResult>& out);

    std::vector<Pending> queue_;
    // A few pointers at most, so flat lists that keep their storage: a press allocates nothing.
    PointerState* FindPointer(int id);
    const PointerState* FindPointer(int id) const;
    std::vector<std::pair<int, PointerState>> pointers_;
    std::vector<std::pair<int, bool>> releasedOverUI_;  // pointers that came up this frame
    std::vector<RaycastResult> lastHits_;
    std::vector<Canvas*> canvases_;
    // Kept for their storage, so a frame of pointer moves takes no heap once warm.
    std::vector<Pending> routing_;          // the events Input routes this frame
    std::vector<Canvas*> inputCanvases_;    // Input's root canvases
    std::vector<Canvas*> castCanvases_;     // Cast's root canvases
    std::vector<Graphic*> walkScratch_;     // Cast's canvas walks
    Vector2 screenOverride_{};
    bool passesAdded_ = false;
};

}  // namespace engine
