#pragma once
// Selectable: the base of controls the pointer works (Button, Slider, Scrollbar). A
// control ignores the pointer while it is not interactable, or a CanvasGroup above it
// says so, and tints its target graphic to show the state.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class Selectable : public Behaviour {
    ENGINE_COMPONENT(Selectable, Behaviour)
public:
    /// Describes its content fields: interactable, targetGraphic, normalColor, pressedColor, disabledColor.
    static void Describe(Reflect<Selectable>& r);

    /// Its own flag; see IsInteractable for the effective one.
    bool interactable = true;
    /// The graphic tinted for the pressed and disabled states; when not set, the graphic
    /// on the control's own object (if any), so a plain image button shows its presses.
    Ref<Graphic> targetGraphic;
    /// Tints of the target graphic: normal, pressed, disabled.
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Its own flag, the groups above it, and enabled on an active object.
    bool IsInteractable() const;
    /// Its object's RectTransform.
    RectTransform& rectTransform() const;

    /// Behaviour hooks: apply the tint when live and clear it when not. Each frame, just before
    /// drawing, the tint follows interactable changes (its own flag or a group's; see
    /// SelectableTints).
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Gives its object a RectTransform when it has none.
    void OnAttached() override;
    /// Called by subclasses from their pointer handlers.
    void SetPressed(bool pressed);
    /// Applies the tint for the current state to the target graphic.
    void UpdateTint();
    /// targetGraphic, else the graphic on this object; null when there is neither.
    Graphic* TintedGraphic() const;

private:
    friend class SelectableTints;
    bool pressed_ = false;
    bool groupsAllow_ = true;  // what the groups above said when last asked
    size_t liveAt_ = 0;        // place in SelectableTints' list while enabled
};

/// Keeps the live selectables' tints in step, once a frame before the render system draws
/// (the Render step, ahead of it). A selectable's own flags are read every frame (a few
/// bytes); the groups above it are walked only when a group changed what it allows (its
/// interactable or ignoreParentGroups, or a group came or went) or the UI tree changed
/// (World::treeEpoch), not every frame for every control.
class SelectableTints final : public Subsystem {
public:
    explicit SelectableTints(World& world) : Subsystem(world) {}
    /// Before RenderSystem (0).
    int Order() const override { return -10; }
    void Render() override;

    void Add(Selectable& s);
    void Remove(Selectable& s);
    void AddGroup(const CanvasGroup& g);
    void RemoveGroup(const CanvasGroup& g);

private:
    static uint8_t GroupState(const CanvasGroup& g);

    std::vector<Selectable*> live_;
    std::vector<const CanvasGroup*> groups_;
    std::vector<uint8_t> groupStates_;  // each group's GroupState when last looked at
    uint64_t treeEpoch_ = ~uint64_t(0);
    bool groupsChanged_ = true;
};

}  // namespace engine
