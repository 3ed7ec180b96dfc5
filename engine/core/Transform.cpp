#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

// Transform's type and fields are registered in engine/reflect/CoreTypes.cpp.
const TypeInfo& Transform::Type() const { return StaticType(); }

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    PoseChanged();
    OnPositionSet();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    PoseChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    PoseChanged();
}

void Transform::AdjustPoseWatchers(int delta) {
    for (Transform* t = this; t; t = t->parent_) t->poseWatchers_ = std::max(0, t->poseWatchers_ + delta);
}

void Transform::PoseChanged() {
    // Only moves that can carry a collider along count; bullets and sprites move freely.
    if (poseWatchers_ > 0) {
        World& w = object().world();
        ++w.poseEpoch_;
        w.movedPoses_.push_back(this);
    }
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    PoseChanged();
    OnPositionSet();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
    PoseChanged();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::SetUp(Vector3 dir) {
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(Vector3::forward(), dir));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->object().name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const auto& roots = object().world().roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &object()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        auto& roots = object().world().roots_;
        auto it = std::find(roots.begin(), roots.end(), &object());
        if (it == roots.end()) return;
        roots.erase(it);
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, &object());
        object().world().NoteTreeChange(*this);
        return;
    }
    auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    object().world().NoteTreeChange(*this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    SceneObject& self = object();
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: cannot put " + self.name() + " under itself or one of its children", &self);
        return;
    }
    if (newParent && newParent->object().IsTemplate() != self.IsTemplate()) {
        Log::Error("SetParent: cannot mix template objects and live objects", &self);
        return;
    }
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const std::string oldScene = self.SceneName();
    World& w = self.world();
    w.NoteTreeChange(*this);

    const int watchers = poseWatchers_;
    if (parent_) {
        if (watchers > 0) parent_->AdjustPoseWatchers(-watchers);
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    } else {
        w.RemoveRoot(self);
    }
    parent_ = newParent;
    if (parent_) {
        if (watchers > 0) parent_->AdjustPoseWatchers(watchers);
        parent_->children_.push_back(this);
    } else {
        self.scene_ = oldScene;
        w.AddRoot(self);
    }
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto safeDiv = [](float v, float s) { return s != 0 ? v / s : v; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    PoseChanged();
    if (!self.IsTemplate()) {
        w.RefreshActive(self);
        NotifyParentChanged();
    }
}

void Transform::NotifyParentChanged() {
    // The hook may add components or children: walk by index.
    const auto& comps = object().components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(comps[i].get()); b && b->WasCreated()) b->OnParentChanged();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged();
}

}  // namespace engine
