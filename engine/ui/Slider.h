#pragma once
// Slider: a value between minValue and maxValue shown by a fill rectangle and a
// handle, set by dragging along it or from code. Listeners hear every change of the
// value, and only changes: setting the same value again is silent.
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

/// Which way the value grows along the slider.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
    ENGINE_COMPONENT(Slider, Selectable)
public:
    /// Describes its content fields: fillRect, handleRect, direction, minValue, maxValue, wholeNumbers, value;
    /// methods called by name: SetValue.
    static void Describe(Reflect<Slider>& r);

    /// Stretched along the slider from its start up to the value (may be null).
    Ref<RectTransform> fillRect;
    /// Placed at the value (may be null).
    Ref<RectTransform> handleRect;
    /// Which way the value grows.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Hears every change of the value.
    UiEvent<float> onValueChanged;

    /// The range of the value.
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /// Changing the range clamps the value into it (notifying when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    /// When true the value is rounded to whole numbers; setting it rounds the value now.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);

    /// The value, inside the range.
    float value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers), then notifies the listeners if the value changed.
    void SetValue(float v);
    /// Same without telling the listeners.
    void SetValueWithoutNotify(float v);
    /// Value as 0..1 along the range.
    float normalizedValue() const;
    /// Sets it from 0..1 along the range (as SetValue).
    void SetNormalizedValue(float t);

    /// Brings the value it was made with into the range (quietly) and places fill and handle.
    void OnCreate() override;
    /// Input step: a press or drag moves the value to the pointer; no drag threshold.
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
    /// Places fill and handle again when the slider's rect changed.
    void OnRectDimensionsChanged() override { UpdateVisuals(); }

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom);
