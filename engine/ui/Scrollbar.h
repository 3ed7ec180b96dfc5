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

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public IPointerDownHandler, public IDragHandler {
    ENGINE_COMPONENT(Scrollbar, Selectable)
public:
    static void Describe(Reflect<Scrollbar>& r);

    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps to 0..1, then notifies the listeners if the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    /// Clamped to 0..1.
    void SetSize(float s);

    void OnCreate() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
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
