/*
 * Puts the element at the target's position plus the offset in late update, and resets its
 * rotation there too.
 */
#include "Presentation/WorldUIFollow.h"

using namespace engine;

ENGINE_REGISTER(WorldUIFollow);

void WorldUIFollow::Describe(Reflect<WorldUIFollow>& r) {
    r.Field("target", &WorldUIFollow::target);
    r.Field("offset", &WorldUIFollow::offset);
}

void WorldUIFollow::OnLateUpdate() {
    if (!target) return;
    transform().SetPosition(target->position() + offset);
    transform().SetRotation(Quaternion::Identity());
}
