#pragma once
// BoxCollider2D: a rectangle of `size` centred on the collider's offset, turning with
// the object.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D, Collider2D)
public:
    /// Describes its content fields: size.
    static void Describe(Reflect<BoxCollider2D>& r);

    /// Width and height in the object's local units (1 x 1 unless set).
    Vector2 size() const { return size_; }
    /// Takes effect at the next pose sync; a zero size is never hit.
    void SetSize(Vector2 size);

protected:
    /// See Collider2D.
    b2Fixture* CreateFixture(b2Body& body, Vector2 scale) const override;
    Vector2 ShapeSize() const override { return size_; }

private:
    Vector2 size_{1, 1};
};

}  // namespace engine
