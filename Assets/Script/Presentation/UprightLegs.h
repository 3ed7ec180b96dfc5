#pragma once
// UprightLegs: a character turns its whole upper body to aim — torso, head, arms and gun — but
// its legs stay planted and upright on the ground, however far the aim turns. The aim itself is
// left as the game computes it (the gunman's body part, a squad member's or an enemy's own
// object): after every frame's animation this puts the legs back upright in the frame the
// character stands in and, when the whole character turns about its feet, slides the hips back
// over the feet, so the upper body turns about the hips instead. A dying character's death clip
// clears holdUpright: from then on the legs keep their place on the body and fall with it.
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

class UprightLegs : public engine::Behaviour {
    ENGINE_COMPONENT(UprightLegs, engine::Behaviour)
public:
    void OnStart() override;
    void OnLateUpdate() override;

    static void Describe(engine::Reflect<UprightLegs>& r);

    /// The part that carries the upper body, its pivot at the hips (the body). When it is a
    /// child of this object, the hips are kept where this object's resting facing puts them.
    engine::Ref<engine::Transform> hips;
    /// The legs, a child of the hips at their pivot, drawn upright.
    engine::Ref<engine::Transform> legs;
    /// Cleared by the death clip, so a dead character falls as one body.
    bool holdUpright = true;

private:
    engine::Quaternion restFacing_ = engine::Quaternion::Identity();  // this object's own rotation when it started
    engine::Vector3 posedHips_{};        // where the animator last put the hips
    engine::Vector3 placedHips_{};       // where this put them
    bool placed_ = false;
};
