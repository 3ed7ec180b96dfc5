#pragma once
// SpriteRenderer: draws one sprite at its object's transform, tinted by `color`, placed
// by the sprite's pivot and pixels per unit. Flipping mirrors it about the pivot.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer, Renderer)
public:
    /// Describes its content fields: sprite, color, flipX, flipY.
    static void Describe(Reflect<SpriteRenderer>& r);

    /// World box of the sprite's four corners; centred on the object with zero size without a sprite.
    Bounds bounds() const override;
    /// Render step: draws the sprite, tinted and flipped (see Renderer).
    void Draw(Draw2D& target, const CameraView& view) override;

    // ---- serialised ----
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

private:
    /// The four corners in world space, clockwise from the top-left as drawn unflipped.
    void WorldCorners(Vector3 out[4]) const;
};

}  // namespace engine
