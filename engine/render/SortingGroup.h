#pragma once
// SortingGroup: draws every renderer under its object (its own included) as one unit. The
// unit takes the group's sorting layer and order, and its object's position is its sort
// point, so a character built of many parts sorts among the other things of the world by
// where it stands (put the group's object at the feet) while its parts keep their own order
// inside it. A renderer joins its outermost active, enabled group ancestor whose sorting
// layer is its own; a renderer of another layer under a group (a sight or crosshair that a
// character holds, drawn in front of everything) sorts on its own. See RenderSystem.
#include <cstdint>
#include <string>

#include "engine/reflect/Reflect.h"

namespace engine {

class SortingGroup : public Behaviour {
    ENGINE_COMPONENT(SortingGroup, Behaviour)
public:
    /// Describes its content fields: sortingLayerName, sortingOrder.
    static void Describe(Reflect<SortingGroup>& r);

    /// Engine use: creation order among renderers and groups, the tie-breaker of sorting.
    uint64_t sequence() const { return sequence_; }

    // ---- serialised ----
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

protected:
    /// Joins and leaves the world's RenderSystem.
    void OnAttached() override;
    void OnDetaching() override;

private:
    uint64_t sequence_ = 0;
};

}  // namespace engine
