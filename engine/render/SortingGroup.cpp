/*
 * Ties a group to the world's RenderSystem: attaching registers it and keeps the sequence number
 * handed back, detaching unregisters it if that system is still found.
 */
#include "engine/render/SortingGroup.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(SortingGroup);

void SortingGroup::Describe(Reflect<SortingGroup>& r) {
    r.Field("sortingLayerName", &SortingGroup::sortingLayerName);
    r.Field("sortingOrder", &SortingGroup::sortingOrder);
}

void SortingGroup::OnAttached() { sequence_ = world().System<RenderSystem>().AddSortingGroup(this); }

void SortingGroup::OnDetaching() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->RemoveSortingGroup(this);
}

}  // namespace engine
