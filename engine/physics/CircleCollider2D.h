#pragma once
// CircleCollider2D: a disc of `radius` centred on the collider's offset. Under a
// non-uniform scale the larger of |x| and |y| scales the radius (it stays a circle).
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D, Collider2D)
public:
    /// Describes its content fields: radius.
    static void Describe(Reflect<CircleCollider2D>& r);

    /// Radius in the object's local units (0.5 unless set).
    float radius() const { return radius_; }
    /// Takes effect at the next pose sync; a zero radius is never hit.
    void SetRadius(float radius);

protected:
    /// See Collider2D.
    b2Fixture* CreateFixture(b2Body& body, Vector2 scale) const override;
    Vector2 ShapeSize() const override { return {radius_, 0}; }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
