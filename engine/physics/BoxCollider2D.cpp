/*
 * Builds a Box2D rectangle fixture from size, offset and object scale; SetSize only marks the
 * shape stale, and PhysicsSystem calls CreateFixture at a later sync.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include <box2d/box2d.h>

namespace engine {

ENGINE_REGISTER(BoxCollider2D);

void BoxCollider2D::Describe(Reflect<BoxCollider2D>& r) { r.Field("size", &BoxCollider2D::size_); }

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, Vector2 scale) const {
    const float hx = std::fabs(size_.x * scale.x) * 0.5f;
    const float hy = std::fabs(size_.y * scale.y) * 0.5f;
    // The negated tests also reject NaN. Size (2, 1) at scale (-3, 1) gives half extents 3 and
    // 0.5.
    if (!(hx > 0) || !(hy > 0) || !std::isfinite(hx) || !std::isfinite(hy)) return nullptr;
    b2PolygonShape box;
    box.SetAsBox(hx, hy, b2Vec2(offset().x * scale.x, offset().y * scale.y), 0);
    // No skin: overlaps and point tests are exact at the edges.
    box.m_radius = 0;
    b2FixtureDef def;
    def.shape = &box;
    def.density = 0;
    def.isSensor = isTrigger();
    return body.CreateFixture(&def);
}

}  // namespace engine
