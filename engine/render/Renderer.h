#pragma once
// Renderer: the base of everything the cameras draw from the world (sprites, lines,
// trails). Renderers draw in ascending sorting layer (RenderSystem's list), then
// sortingOrder, then (for a camera with depthSort) the highest sort point on the picture
// first, then farther z first, then creation order. A renderer's sort point is its object's
// position (its pivot), or that of the SortingGroup it draws with. Only renderers that are
// enabled on active objects draw; a camera draws those whose layer is in its mask.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/render/Bounds.h"

namespace engine {

class Draw2D;
struct CameraView;

class Renderer : public Behaviour {
    ENGINE_COMPONENT(Renderer, Behaviour)
public:
    /// Describes its content fields: sortingLayerName, sortingOrder.
    static void Describe(Reflect<Renderer>& r);

    /// World-space box around what it draws (zero size when it draws nothing).
    virtual Bounds bounds() const = 0;
    /// Called once per frame before any camera draws (trails sample their position here),
    /// on the renderers whose HasBeforeRender() is true.
    virtual void BeforeRender() {}
    /// True for a class whose BeforeRender does something: a class that overrides
    /// BeforeRender overrides this too, so the frame walks only those renderers.
    virtual bool HasBeforeRender() const { return false; }
    /// Draws into `target` as seen by `view`.
    virtual void Draw(Draw2D& target, const CameraView& view) = 0;

    /// Engine use: creation order among renderers, the last tie-breaker of sorting.
    uint64_t sequence() const { return sequence_; }

    // ---- serialised ----
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

protected:
    /// Registers with and leaves the world's RenderSystem.
    void OnAttached() override;
    void OnDetaching() override;

private:
    friend class RenderSystem;
    uint64_t sequence_ = 0;
    size_t renderSlot_ = 0;  // its place in the RenderSystem's list, so leaving it costs nothing
};

}  // namespace engine
