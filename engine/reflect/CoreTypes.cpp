// The types and fields of core's own components. Describing a field takes the field types
// of this module, which sit above core, so the two registrations live here rather than
// beside their classes; core itself only names their TypeInfo.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(Transform);

void Transform::Describe(Reflect<Transform>& r) {
    r.Field("localPosition", &Transform::localPosition_);
    r.Field("localRotation", &Transform::localRotation_);
    r.Field("localScale", &Transform::localScale_);
}

ENGINE_REGISTER(Behaviour);

void Behaviour::Describe(Reflect<Behaviour>& r) { r.Field("enabled", &Behaviour::enabled_); }

}  // namespace engine
