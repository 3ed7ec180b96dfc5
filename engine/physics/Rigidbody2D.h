#pragma once
// Rigidbody2D: marks an object (and the colliders on it and below it) as a body that
// moves. There is no gravity and no solver: the body kind is what the game reads and
// writes, and `simulated` takes every attached collider out of physics while false.
// A collider with no Rigidbody2D on its object or an ancestor counts as static.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

}  // namespace engine

ENGINE_ENUM(engine::RigidbodyType2D, Dynamic, Kinematic, Static);

namespace engine {

class Rigidbody2D final : public Component {
    ENGINE_COMPONENT(Rigidbody2D, Component)
public:
    /// Describes its content fields: bodyType, simulated.
    static void Describe(Reflect<Rigidbody2D>& r);

    /// Dynamic, Kinematic or Static. Queries and triggers treat every kind alike.
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type) { bodyType_ = type; }
    /// True for a Kinematic body.
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    /// While false, the attached colliders are neither hit by queries nor part of triggers
    /// (as if disabled: their touching pairs end without exit events).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

protected:
    /// Its colliders find it (or their next body up) again.
    void OnAttached() override;
    void OnDetaching() override;

private:
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
};

}  // namespace engine
