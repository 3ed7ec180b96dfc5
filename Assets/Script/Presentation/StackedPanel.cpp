/*
 * Lays the active rows out downwards and fits the panel's height to them, on enable and again in
 * late update whenever the set of shown rows differs from the last arrangement.
 */
#include "Presentation/StackedPanel.h"

using namespace engine;

ENGINE_REGISTER(StackedPanel);

void StackedPanel::Describe(Reflect<StackedPanel>& r) {
    r.Field("rows", &StackedPanel::rows);
    r.Field("top", &StackedPanel::top);
    r.Field("spacing", &StackedPanel::spacing);
    r.Field("bottom", &StackedPanel::bottom);
    r.Method("Arrange", &StackedPanel::Arrange);
}

uint64_t StackedPanel::ShownRows() const {
    uint64_t shown = 0;
    // Row i owns bit i, so rows 0 and 2 shown give 5; the bound keeps the shift inside the 64-bit
    // mask.
    for (size_t i = 0; i < rows.size() && i < 64; ++i)
        if (rows[i] && rows[i]->object().activeSelf()) shown |= uint64_t{1} << i;
    return shown;
}

void StackedPanel::Arrange() {
    arrangedFor_ = ShownRows();
    float y = top;
    bool any = false;
    for (const Ref<RectTransform>& row : rows) {
        if (!row || !row->object().activeSelf()) continue;
        // Hung from the panel's top edge, so the height below is free to change.
        const Vector2 anchorMin = row->anchorMin(), anchorMax = row->anchorMax(), pivot = row->pivot();
        row->SetAnchorMin({anchorMin.x, 1});
        row->SetAnchorMax({anchorMax.x, 1});
        row->SetPivot({pivot.x, 1});
        row->SetAnchoredPosition({row->anchoredPosition().x, -y});
        y += row->sizeDelta().y + spacing;
        any = true;
    }
    // The loop leaves a gap after the last row: two rows 100 high at the default spacings take y
    // from 250 to 390 to 530, back to 490 here, for a height of 635.
    if (any) y -= spacing;
    if (auto* panel = dynamic_cast<RectTransform*>(&transform()))
        panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, y + bottom);
}

void StackedPanel::OnEnable() { Arrange(); }

void StackedPanel::OnLateUpdate() {
    if (ShownRows() != arrangedFor_) Arrange();
}
