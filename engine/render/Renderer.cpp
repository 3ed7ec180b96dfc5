/*
 * Ties a renderer's time in the world to the render system's list, storing its creation number on
 * joining.
 */
#include "engine/render/Renderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(Renderer);

void Renderer::Describe(Reflect<Renderer>& r) {
    r.Field("sortingLayerName", &Renderer::sortingLayerName);
    r.Field("sortingOrder", &Renderer::sortingOrder);
}

void Renderer::OnAttached() {
    sequence_ = world().System<RenderSystem>().AddRenderer(this);
}

void Renderer::OnDetaching() {
    // Without a render system there is no list to leave.
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->RemoveRenderer(this);
}

}  // namespace engine
