#pragma once
// FocusNavigation: the menus without a pointer. The arrow keys, the pad's d-pad and its left
// stick move a focus among the controls a finger could press right now; Enter (the keypad's
// too) or the pad's south button presses the focused one, through the same handlers a tap
// reaches (its sound, its actions). A bright frame around the focused control, drawn over
// every canvas, shows where it is.
//
// Targets are the interactable Buttons and Sliders on an active object whose centre is on
// the screen, not faded out, and the front-most control under that centre (what the event
// system's ray cast would give a finger there), so a control under a panel or outside its
// scroll view's mask is not one. A direction picks the nearest target that way from the
// focused one's centre, favouring targets in line with it. On a focused slider, the
// directions along it move its value instead.
//
// The first key press only shows the frame, on the first target in hierarchy order; a
// pointer press hides it again. A pager (IFocusPager at or above the focused control) turns
// its page on left and right when the focus has nowhere to go inside it, and the focus then
// lands on the new page once the turn has settled.
//
// Game code switches it off (`enabled`) where the keys and the pad belong to something else,
// such as a running level.
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class SceneObject;
class Selectable;
class Draw2D;
class Transform;

enum class FocusDirection { Left, Right, Up, Down };

/// A pager of pages of controls (a snapping scroll view) that the focus can turn.
class IFocusPager {
public:
    virtual ~IFocusPager() = default;
    /// Turns one page towards `step` (-1: the page before, +1: the page after); false when
    /// there is no page that way or it cannot turn now.
    virtual bool FocusTurnPage(int step) = 0;
    /// True while a turn is still moving the pages.
    virtual bool FocusPageTurning() const = 0;
    /// What the frame goes around while the page in view has nothing to press (its view).
    virtual Transform* FocusPagerFrame() const = 0;
};

class FocusNavigation final : public Subsystem {
public:
    /// Made with the first canvas enabled (world.System<FocusNavigation>()).
    explicit FocusNavigation(World& world);
    /// After the event system: a pointer press of this frame has already been routed.
    int Order() const override { return 110; }
    /// Input step: reads this frame's directions and presses.
    void Input() override;

    /// False: directions and presses are left alone and the frame is hidden.
    bool enabled = true;

    /// The focused control, or null.
    Selectable* focused() const;
    /// True while the frame is on screen around the focused control.
    bool frameShown() const { return shown_ && !settling_; }
    /// Focuses `target` and shows the frame (null hides it).
    void Focus(Selectable* target);
    /// Moves the focus one step, as the keys do; false when it went nowhere.
    bool Move(FocusDirection direction);
    /// Presses the focused control, as Enter does; false when nothing was pressed.
    bool Submit();
    /// True from a press by the pad's south button until that button is let go, so what
    /// holds on south (a level's strip) leaves that press alone.
    bool southTaken() const { return southTaken_; }

    /// The controls a finger could press now, in hierarchy order (canvases back to front).
    void CollectTargets(std::vector<Selectable*>& out);
    /// The index in `candidates` of the one nearest `from` towards `direction` (screen
    /// pixels, y up), favouring candidates in line; -1 when none lies that way.
    static int PickInDirection(Vector2 from, FocusDirection direction, std::span<const Vector2> candidates);

    // The frame's look, in pixels of the 1080-wide reference screen.
    Color frameColor{1.0f, 0.86f, 0.25f, 1.0f};
    Color outlineColor{0.09f, 0.07f, 0.12f, 1.0f};
    float frameWidth = 8;
    float outlineWidth = 3;
    float framePadding = 10;

private:
    bool IsTarget(Selectable& s);
    /// The centre and corners (min, max) of `s` on the screen, in pixels, y up.
    static bool ScreenRect(const Transform& t, Vector2& min, Vector2& max);
    static Vector2 Centre(const Selectable& s);
    void ShowDefault();
    void ShowAgain();
    void FinishTurn();
    bool ReadDirection(FocusDirection& direction);
    bool StepSlider(FocusDirection direction);
    void DrawFrame(Draw2D& draw);
    void EnsurePass();

    Ref<Selectable> focused_;
    bool shown_ = false;
    bool southTaken_ = false;
    // A page turn in progress: the pager's object and where the focus was when it began.
    Ref<SceneObject> settling_;
    // A pager whose page in view has nothing to press: the frame goes around its view, and
    // left and right keep turning it.
    Ref<SceneObject> heldPager_;
    int settleStep_ = 0;
    Vector2 settleFrom_;
    // The stick counts as a press when it crosses half way, and again only after it came back.
    bool stickArmed_ = true;
    bool passAdded_ = false;
    std::vector<Selectable*> targets_;
    std::vector<Vector2> centres_;
    std::vector<RaycastResult> hits_;
};

}  // namespace engine
