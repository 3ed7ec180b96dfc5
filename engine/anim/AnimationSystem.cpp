/*
 * Plays the frame's animators from a list of raw pointers. An animator that leaves during the pass
 * only has its slot nulled, which keeps the indices steady, and Animate squeezes the nulls out
 * once the pass is done.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace engine {

void AnimationSystem::Animate() {
    const TimeState& time = world().time();
    animating_ = true;
    // Animators made by an event during this pass first play next frame.
    const size_t n = animators_.size();
    // Indexed because an Add during the pass can reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        if (!a->IsActiveAndEnabled()) {
            a->ReserveTracks();
            continue;
        }
        a->Advance(a->updateMode == AnimatorUpdateMode::Unscaled ? time.unscaledDeltaTime : time.deltaTime);
    }
    animating_ = false;
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

void AnimationSystem::Add(Animator& animator) { animators_.push_back(&animator); }

void AnimationSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (animating_) *it = nullptr;
    else animators_.erase(it);
}

size_t AnimationSystem::AnimatorCount() const {
    // Slots nulled during a running pass are left out.
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

}  // namespace engine
