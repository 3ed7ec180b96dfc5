#pragma once
// SceneObject: a named node of the scene hierarchy with a tag, a layer, an active flag,
// one Transform and its components in order. Made and destroyed through the World.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;
class TypeInfo;

class SceneObject final : public Object {
public:
    /// Objects are destroyed by their world (Destroy), never deleted by game code.
    ~SceneObject() override;

    /// Its name (not unique; paths are made of names).
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    /// "Untagged" unless set.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    /// True when its tag is exactly `t`.
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    /// Physics layer, 0..31 (values outside are clamped, with a warning).
    int layer() const { return layer_; }
    void SetLayer(int layer);

    /// Its own flag.
    bool activeSelf() const { return activeSelf_; }
    /// Its own flag and every ancestor's (always false for template objects).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the subtree: OnCreate (first time) / OnEnable, or
    /// OnDisable plus stopping the routines of every behaviour that was active. The hooks run
    /// inside the call; OnStart of newly active behaviours comes at the next Start step.
    void SetActive(bool value);

    /// Its transform (a RectTransform on UI objects).
    Transform& transform() const { return *transform_; }
    /// The world that owns it.
    World& world() const { return *world_; }
    /// Scene the object belongs to (its root's); kept objects report World::kKeptSceneName.
    const std::string& SceneName() const;
    /// Part of a stored template (never live, never found by queries).
    bool IsTemplate() const { return isTemplate_; }
    /// True once Destroy was called on it or an ancestor (it works until the Destruction step).
    bool IsBeingDestroyed() const;

    // ---- components ----
    /// Adds a component. On a live object outside a build, its OnCreate and OnEnable run at once.
    /// T must declare itself with ENGINE_COMPONENT (see DeclaredComponent).
    template <class T>
        requires DeclaredComponent<T>
    T& AddComponent() {
        return static_cast<T&>(Attach(detail::NewComponent<T>()));
    }
    /// Adds a component of a registered type; null when the type cannot be made.
    Component* AddComponent(const TypeInfo& type);
    /// Its first component of type T (or derived), enabled or not; null when absent.
    template <class T> T* GetComponent() const;
    /// All its components of type T, in order.
    template <class T> std::vector<T*> GetComponents() const;
    /// Self first, then descendants depth first (active objects only unless asked).
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every match in that order.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// The same into `out` (emptied first), so a caller that asks every frame reuses its storage.
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// Self first, then ancestors (active objects only unless asked).
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    /// Its components in order; [0] is the Transform. Hooks may add to it while it is walked.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Component by registered type (or a type derived from it); null when absent.
    Component* GetComponent(const TypeInfo& type) const;

    /// "Scene/Root/Child" with the id, for logs.
    std::string ContextPath() const override;
    /// "Root/Child/This".
    std::string Path() const;

    /// Engine use (UI): swaps the Transform for a subclass such as RectTransform,
    /// keeping local values, parent and children.
    Transform& ReplaceTransform(std::unique_ptr<Transform> t);

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, std::string name, bool isTemplate);
    Component& Attach(std::unique_ptr<Component> c);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool pendingDestroy_ = false;
    bool leaving_ = false;  // World::DestroyNow: a top of what goes, still in its parent's or the roots' list
    bool inBuild_ = false;       // listed in the world's current build
    std::string scene_;          // roots only
    size_t slot_ = 0;            // index in the world's object store
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
};

// ---- template definitions ----------------------------------------------------------------

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    if (!includeInactive && isTemplate_ && !activeSelf_) return;
    if constexpr (std::is_base_of_v<Transform, T>) {
        // An object's one transform sits in its first slot: the other components need no look.
        if (auto* t = ComponentCast<T>(transform_)) {
            out.push_back(t);
            if (firstOnly) return;
        }
    } else {
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get())) {
                out.push_back(t);
                if (firstOnly) return;
            }
        }
    }
    for (Transform* child : transform_->children()) {
        child->object().CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    // The walk of CollectInChildren, stopping at the first: no list is made.
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (!includeInactive && isTemplate_ && !activeSelf_) return nullptr;
    if constexpr (std::is_base_of_v<Transform, T>) {
        if (auto* t = ComponentCast<T>(transform_)) return t;
    } else {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
    }
    for (Transform* child : transform_->children())
        if (T* found = child->object().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    CollectInChildren(out, includeInactive, false);
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const SceneObject& o = t->object();
        if (!includeInactive && !o.activeInHierarchy_ && !o.isTemplate_) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return object_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return object_->GetComponentsInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent(bool inc) const { return object_->GetComponentInParent<T>(inc); }

}  // namespace engine
