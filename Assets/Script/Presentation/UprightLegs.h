#pragma once
// UprightLegs: a character turns its whole upper body to aim — torso, head, arms and gun — but
// its legs stay upright on the ground, however far the aim turns. The aim, and so where the
// gun is and where its bullets go, is left exactly as the game computes it (the gunman's body
// part, a squad member's or an enemy's own object). After every frame's animation this turns
// the legs back upright in the frame the character stands in and, where the whole character
// turns about its feet and so lowers its hips, shortens them to still reach the ground. A
// dying character's death clip clears holdUpright: from then on the legs keep their place on
// the body and fall with it.
#include <cstdint>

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

    /// The part that carries the upper body, its pivot at the hips (the body), a child of
    /// this object. Without it the legs are only held upright.
    engine::Ref<engine::Transform> hips;
    /// The legs, a child of the hips at their pivot, drawn upright down to the feet.
    engine::Ref<engine::Transform> legs;
    /// Cleared by the death clip, so a dead character falls as one body.
    bool holdUpright = true;

private:
    engine::Quaternion restFacing_ = engine::Quaternion::Identity();  // this object's own rotation when it started
    engine::Vector3 posedScale_{1, 1, 1};   // the legs' scale as the animator last set it (the crouch)
    engine::Vector3 placedScale_{1, 1, 1};  // the scale this gave them
    bool placed_ = false;

    // What the last frame worked out, and from what, so a still character costs no quaternion
    // arithmetic: the legs' upright turn from the ground's and the body's world turns...
    engine::Quaternion lastGround_, lastBody_, lastLocal_;
    bool turnKept_ = false;
    // ...and the hips' height over the ground, from the hips' world position and the ground's
    // chain of transforms (each one and its write count: any write up the chain counts).
    static constexpr int kChainKept = 8;
    const engine::Transform* chain_[kChainKept] = {};
    uint32_t chainWrites_[kChainKept] = {};
    int chainLength_ = -1;  // -1: nothing kept
    engine::Vector3 lastHips_, lastAt_;
    /// True while the chain from `ground` up is the one kept, none of it written since.
    bool SameChain(const engine::Transform* ground) const;
    void KeepChain(const engine::Transform* ground);
};
