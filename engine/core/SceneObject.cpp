/*
 * Keeps an object's identity, active flag and component list, and tells its world about changes
 * through epochs and direct calls. Both ways of adding a component end in Attach, which sets the
 * owner before the hooks run. Scene name, path and pending destruction are worked out by walking
 * up the transform parents.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name, bool isTemplate)
    : world_(&world), name_(std::move(name)), isTemplate_(isTemplate) {}

// Removal runs from the back, so the Transform in slot 0 outlives the other components.
SceneObject::~SceneObject() {
    // Components go before the object so that their refs die with it.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetTag(std::string t) {
    if (tag_ == t) return;
    tag_ = std::move(t);
    ++world_->tagEpoch_;  // the world's kept tag queries are stale now
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer " + std::to_string(layer) + " is outside 0..31; clamped", this);
        layer = std::clamp(layer, 0, 31);
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // A template only records the flag.
    if (!isTemplate_) world_->RefreshActive(*this);
}

const std::string& SceneObject::SceneName() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->object().scene_;
}

bool SceneObject::IsBeingDestroyed() const {
    // With nothing marked in the whole world, the walk up the parents is skipped.
    if (world_->markedObjects_ == 0) return false;
    for (const Transform* t = transform_; t; t = t->parent())
        if (t->object().pendingDestroy_) return true;
    return false;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("AddComponent: type " + type.name + " cannot be created", this);
        return nullptr;
    }
    return &Attach(type.create());
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->Type().IsA(type)) return c.get();
    return nullptr;
}

Component& SceneObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The owner and the list entry come before the hooks, which may use both; `ref` stays valid if
    // a hook adds components, since the vector moves only the pointers.
    c->object_ = this;
    components_.push_back(std::move(c));
    ref.OnAttached();
    world_->OnComponentAttached(*this, ref);
    return ref;
}

Transform& SceneObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->object_ = this;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = std::move(old->children_);
    // The ancestors' counts already include these watchers, so the count moves over without
    // adjusting them.
    t->poseWatchers_ = old->poseWatchers_;
    if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t.get());
    for (Transform* child : t->children_) {
        child->parent_ = t.get();
        child->MarkWorldStale();  // the new transform keeps nothing yet, so nothing below may either
    }
    transform_ = t.get();
    // This destroys the old transform, so its links and values must be taken over first;
    // references to it dangle from here.
    components_[0] = std::move(t);
    ++world_->treeEpoch_;
    // The list of moved poses may name the old transform.
    world_->ClearMovedPoses(false);
    transform_->OnAttached();
    return *transform_;
}

std::string SceneObject::Path() const {
    std::string p = name_;
    // Each ancestor's name goes in front, so the walk upwards still yields root-first order.
    for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->object().name_ + "/" + p;
    return p;
}

std::string SceneObject::ContextPath() const {
    const std::string& scene = isTemplate_ ? std::string("<template>") : SceneName();
    return (scene.empty() ? std::string() : scene + "/") + Path() + "#" + std::to_string(Id());
}

}  // namespace engine
