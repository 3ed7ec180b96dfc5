#pragma once
// LayoutRebuilder: brings a layout up to date at once. There are no layout groups, so a
// rebuild re-applies the anchors of the subtree and fires the rect-changed hooks.
namespace engine {

class RectTransform;

struct LayoutRebuilder {
    /// Recomputes `rect` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

}  // namespace engine
