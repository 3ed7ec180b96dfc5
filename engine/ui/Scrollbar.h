#pragma once
// Scrollbar: a handle sliding along a track, value 0..1 (0: handle at the start), with
// the handle's length given by size (0..1 of the track). Listeners hear every change of
// the value and only changes.
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

/// Which way the value grows along the bar.
enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public IPointerDownHandler, public IDragHandler {
    ENGINE_COMPONENT(Scrollbar, Selectable)
public:
    /// Describes its content fields: handleRect, direction, value, size; methods called by name: SetValue.
    static void Describe(Reflect<Scrollbar>& r);

    /// The handle moved along the bar (may be null).
    Ref<RectTransform> handleRect;
    /// Which way the value grows.
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    /// Hears every change of the value.
    UiEvent<float> onValueChanged;

    /// Position of the handle, 0..1.
    float value() const { return value_; }
    /// Clamps to 0..1, then notifies the listeners if the value changed.
    void SetValue(float v);
    /// Same without telling the listeners.
    void SetValueWithoutNotify(float v);
    /// Handle length as a fraction of the bar.
    float size() const { return size_; }
    /// Clamped to 0..1.
    void SetSize(float s);

    /// Brings the value and size it was made with into 0..1 (quietly) and places the handle.
    void OnCreate() override;
    /// Input step: a press or drag on the bar moves the handle under the pointer; no drag threshold.
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
    /// Places the handle again when the bar's rect changed.
    void OnRectDimensionsChanged() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);

    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace engine

ENGINE_ENUM(engine::ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom);
