/*
 * Builds a Box2D circle fixture from radius, offset and object scale, called by PhysicsSystem when
 * a sync finds the shape or scale changed.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

namespace engine {

ENGINE_REGISTER(CircleCollider2D);

void CircleCollider2D::Describe(Reflect<CircleCollider2D>& r) { r.Field("radius", &CircleCollider2D::radius_); }

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, Vector2 scale) const {
    // Radius 0.5 at scale (-2, 3) gives 1.5; a negative radius counts by its absolute value.
    const float r = std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(r > 0) || !std::isfinite(r)) return nullptr;
    b2CircleShape circle;
    circle.m_radius = r;
    circle.m_p.Set(offset().x * scale.x, offset().y * scale.y);
    b2FixtureDef def;
    def.shape = &circle;
    def.density = 0;
    def.isSensor = isTrigger();
    return body.CreateFixture(&def);
}

}  // namespace engine
