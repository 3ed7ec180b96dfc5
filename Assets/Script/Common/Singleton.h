#pragma once
// Singleton: the rule every manager of the game keeps its one instance by. The first live
// instance registers itself in its static Instance when it is created; a later one (a second
// copy in a scene, or the next scene's own while the first lives on) destroys its own scene
// object. The slot is a Ref, so an instance whose object is gone counts as absent.
#include "engine/core/World.h"

/// For a manager's OnCreate: takes `slot` for `self` when it is free (or already holds
/// `self`) and returns true; otherwise destroys `self`'s scene object and returns false.
template <class T>
bool ClaimSingleton(engine::Ref<T>& slot, T& self) {
    if (slot && slot.get() != &self) {
        engine::Destroy(self.object());
        return false;
    }
    slot = &self;
    return true;
}
