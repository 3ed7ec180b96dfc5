#pragma once
// StackedPanel: a result panel that stacks its rows top to bottom and fits its height to
// them. A row that is hidden (the next-level button after the last level) takes no room, so
// a panel never shows a hole where something could have been. The title is not a row: it sits
// on the panel's header bar, which the panel picture scales with the height.
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class StackedPanel : public engine::Behaviour {
    ENGINE_COMPONENT(StackedPanel, engine::Behaviour)
public:
    /// The rows in order from the top. Each keeps its width and horizontal place.
    std::vector<engine::Ref<engine::RectTransform>> rows;
    /// From the panel's top edge to the first row's top edge, in reference pixels.
    float top = 250;
    /// Between one row's bottom edge and the next one's top edge.
    float spacing = 40;
    /// Below the last row.
    float bottom = 145;

    /// Places the shown rows and sizes the panel to them.
    void Arrange();

    void OnEnable() override;
    /// A row shown or hidden since the last arrangement is caught here, before the frame is drawn.
    void OnLateUpdate() override;

    static void Describe(engine::Reflect<StackedPanel>& r);

private:
    /// Which rows were shown at the last arrangement, one bit each.
    uint64_t ShownRows() const;
    uint64_t arrangedFor_ = ~uint64_t{0};
};
