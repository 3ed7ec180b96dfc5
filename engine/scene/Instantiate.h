#pragma once
// Instantiate: copies of templates and of live subtrees. A copy carries every object and
// every described component field; references that point inside the original point at the
// copy, references to assets and to outside objects are kept. The copy's hooks (OnCreate,
// OnEnable) run before the call returns, unless a World::BuildScope is open.
#include <type_traits>
#include <vector>

#include "engine/core/World.h"

namespace engine {

/// Copies `original` (a template or a live subtree) into `world`, as a root or under
/// `parent`, keeping its local values. A template parent counts as none.
SceneObject& Instantiate(World& world, const SceneObject& original, Transform* parent = nullptr);
/// Same, placing the copy's root at a world position and rotation.
SceneObject& Instantiate(World& world, const SceneObject& original, Transform* parent, Vector3 position,
                         Quaternion rotation);
/// Same, from a reference: when the template is missing (never set, or destroyed) logs an
/// error, makes nothing and returns null.
SceneObject* Instantiate(World& world, const Ref<SceneObject>& original, Transform* parent = nullptr);
SceneObject* Instantiate(World& world, const Ref<SceneObject>& original, Transform* parent, Vector3 position,
                         Quaternion rotation);

/// Copies `sources` (templates or live subtrees) as Instantiate does, under `parent` or as
/// roots (stored templates when `asTemplates`), with one reference map so refs between the
/// copied trees point at the copies. Returns the copies' roots in order.
std::vector<SceneObject*> CopyTrees(World& world, const std::vector<const SceneObject*>& sources, Transform* parent,
                                    bool asTemplates);

// ---- on the current world ------------------------------------------------------------

/// The calls above on World::Current().
inline SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return Instantiate(World::Current(), original, parent);
}
inline SceneObject& Instantiate(const SceneObject& original, Transform* parent, Vector3 position, Quaternion rotation) {
    return Instantiate(World::Current(), original, parent, position, rotation);
}
/// From a reference: null (and an error in the log) when the template is missing.
inline SceneObject* Instantiate(const Ref<SceneObject>& original, Transform* parent = nullptr) {
    return Instantiate(World::Current(), original, parent);
}
inline SceneObject* Instantiate(const Ref<SceneObject>& original, Transform* parent, Vector3 position,
                                Quaternion rotation) {
    return Instantiate(World::Current(), original, parent, position, rotation);
}
/// Copies the object holding `original` and returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T& Instantiate(const T& original, Transform* parent = nullptr) {
    const auto& comps = original.object().components();
    size_t index = 0;
    while (comps[index].get() != &original) ++index;
    SceneObject& copy = Instantiate(World::Current(), original.object(), parent);
    return static_cast<T&>(*copy.components()[index]);
}

}  // namespace engine
