#pragma once
// ScrollRect: a scroll view. Its content rectangle moves behind a viewport, by dragging
// or from code, kept inside the viewport's bounds. normalizedPosition is (0, 0) with the
// content's bottom-left corner at the viewport's and (1, 1) at the top-right. The view
// follows its scrollbars' values and the scrollbars follow the view.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect, Behaviour)
public:
    /// Describes its content fields: content, viewport, horizontal, vertical, horizontalScrollbar, verticalScrollbar.
    static void Describe(Reflect<ScrollRect>& r);

    /// What scrolls: moved inside the viewport.
    Ref<RectTransform> content;
    /// The visible window; null means this object's own rect.
    Ref<RectTransform> viewport;
    /// Whether it scrolls along x and along y.
    bool horizontal = true;
    bool vertical = true;
    /// Scrollbars that follow the view and move it (may be null).
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    /// Hears every change of normalizedPosition.
    UiEvent<Vector2> onValueChanged;

    /// Where the view is, 0..1 per axis (0 left and bottom).
    Vector2 normalizedPosition();
    /// Moves the view (clamped to 0..1) and notifies onValueChanged when it moved.
    void SetNormalizedPosition(Vector2 p);
    /// One axis of the same.
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(0, v); }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(1, v); }
    /// Brings the scrollbars' values and sizes in line with the view now.
    void UpdateScrollbars();

    /// Behaviour hooks: listen to the scrollbars while live; at the LateUpdate step keep the
    /// content inside the view and the scrollbars in line with it.
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    /// Input step: dragging moves the content with the pointer.
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    /// Gives its object a RectTransform when it has none.
    void OnAttached() override;

private:
    struct Bounds {
        Vector2 min, max;
        /// Width and height.
        Vector2 size() const { return max - min; }
    };
    RectTransform& ViewRect() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    void SetNormalizedPositionAxis(int axis, float v);
    /// Moves the content by `delta` in viewport units along the enabled axes.
    void MoveContent(Vector2 delta);
    /// Keeps the content inside the viewport (no overscroll).
    void ClampContent();
    void ContentMoved();
    void Hook();
    void Unhook();

    bool dragging_ = false;
    bool updatingBars_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 lastNormalized_{-1, -1};
    Vector2 lastContentSize_{-1, -1};
    Vector2 lastViewSize_{-1, -1};
    ListenerId hListener_ = 0, vListener_ = 0;
    Ref<Scrollbar> hookedH_, hookedV_;
};

}  // namespace engine
