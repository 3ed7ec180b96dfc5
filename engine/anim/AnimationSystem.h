#pragma once
// AnimationSystem: advances every animator at the Animation step of the frame, in the order the
// animators were made. Animators join and leave by themselves; game code never needs it.
#include <cstddef>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;

class AnimationSystem : public Subsystem {
public:
    /// Made by world.System<AnimationSystem>().
    explicit AnimationSystem(World& world) : Subsystem(world) {}

    /// Animation step: each active, enabled animator advances by its clock's dt (scaled or unscaled).
    void Animate() override;

    /// Engine use: an animator joins (made) or leaves (destroyed).
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Animators known (live or not yet compacted away).
    size_t AnimatorCount() const;

private:
    std::vector<Animator*> animators_;  // creation order; null where one left during a pass
    bool animating_ = false;
};

}  // namespace engine
