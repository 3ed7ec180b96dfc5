#include "Screen/MaxWidthFitter.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

using namespace engine;

void MaxWidthFitter::OnEnable() {
    Cache();
    Apply();
}

void MaxWidthFitter::OnParentChanged() {
    // The width now comes from the new parent, not the one taken before.
    parent = nullptr;
    Cache();
    Apply();
}

void MaxWidthFitter::OnRectDimensionsChanged() { Apply(); }

void MaxWidthFitter::Cache() {
    if (!rt) rt = dynamic_cast<RectTransform*>(&transform());
    if (!parent) parent = dynamic_cast<RectTransform*>(transform().parent());
}

void MaxWidthFitter::Apply() {
    // Only a live fitter fits.
    if (!IsActiveAndEnabled()) return;

    // Both rectangles at hand.
    Cache();

    // Nothing to fit without them, or inside a parent with no width yet.
    if (!rt || !parent) return;
    const float parentWidth = parent->rect().width;
    if (parentWidth <= 1) return;

    // The parent's width less the padding, capped, never below one unit.
    const float width = std::max(1.0f, std::min(maxWidth, parentWidth - 2 * sidePadding));

    // Only the width changes; the anchors stay where the layout put them.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);

    // Laid out at once, so what sits inside has its final width this frame.
    Canvas::ForceUpdateCanvases();
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

void MaxWidthFitter::Describe(Reflect<MaxWidthFitter>& r) {
    r.Field("maxWidth", &MaxWidthFitter::maxWidth);
    r.Field("sidePadding", &MaxWidthFitter::sidePadding);
    r.Field("rt", &MaxWidthFitter::rt);
    r.Field("parent", &MaxWidthFitter::parent);
}

ENGINE_REGISTER(MaxWidthFitter);
