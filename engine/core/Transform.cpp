#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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
    ++writes_;
    MarkWorldStale();
    // Only moves that can carry a collider along count; bullets and sprites move freely.
    if (poseWatchers_ > 0) {
        World& w = object().world();
        ++w.poseEpoch_;
        if (w.movedPoses_.size() < w.movedPoseLimit_) w.movedPoses_.push_back(this);
        else w.movedPosesComplete_ = false;  // too long to be of use: a full comparison follows
    }
}

void Transform::MarkWorldStale() {
    if (worldStale_) return;
    worldStale_ = true;
    worldKept_ = 0;
    for (Transform* c : children_) c->MarkWorldStale();
}

void Transform::MarkWorldFresh() const {
    for (const Transform* t = this; t && t->worldStale_; t = t->parent_) t->worldStale_ = false;
}

namespace {
constexpr uint32_t kOneBits = 0x3f800000u;
constexpr uint32_t kMinusZeroBits = 0x80000000u;
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// True for a transform that only shifts what it carries: no turn (the identity exactly), a
// scale of exactly one and an offset with no negative zero. For a finite point p such a
// transform's full step, offset + turn * (scale * p), is exactly offset + p: the scale and the
// turn multiply by one and add zeros, which change nothing but the sign of a zero, and the
// offset's addition settles that sign the same way.
bool OnlyShifts(Vector3 offset, Quaternion turn, Vector3 scale) {
    return (Bits(turn.x) | Bits(turn.y) | Bits(turn.z)) == 0 && Bits(turn.w) == kOneBits &&
           Bits(scale.x) == kOneBits && Bits(scale.y) == kOneBits && Bits(scale.z) == kOneBits &&
           Bits(offset.x) != kMinusZeroBits && Bits(offset.y) != kMinusZeroBits && Bits(offset.z) != kMinusZeroBits;
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Each step up maps the point into the parent's space. Containers that only shift (most
    // of a scene's grouping objects) take the short form; a point that is not finite, where
    // the turn would make a NaN of it, takes the full one.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        if (OnlyShifts(t->localPosition_, t->localRotation_, t->localScale_)) {
            const Vector3 shifted = t->localPosition_ + p;
            if (IsFinite(shifted)) {
                p = shifted;
                continue;
            }
        }
        p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (worldKept_ & kKeptPosition) return worldPosition_;
    const Vector3 p = parent_->TransformPoint(localPosition_);
    MarkWorldFresh();
    worldPosition_ = p;
    worldKept_ |= kKeptPosition;
    return p;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    PoseChanged();
    OnPositionSet();
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (worldKept_ & kKeptRotation) return worldRotation_;
    // The parent's rotation is the same product up the chain, so its kept value serves.
    const Quaternion r = parent_->rotation() * localRotation_;
    MarkWorldFresh();
    worldRotation_ = r;
    worldKept_ |= kKeptRotation;
    return r;
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
    PoseChanged();
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (worldKept_ & kKeptScale) return worldScale_;
    // Multiplied from this transform upwards; the parent's product groups differently, so walk.
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    MarkWorldFresh();
    worldScale_ = s;
    worldKept_ |= kKeptScale;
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
    MarkWorldStale();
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
        if (auto* b = ComponentCast<Behaviour>(comps[i].get()); b && b->WasCreated()) b->OnParentChanged();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged();
}

}  // namespace engine
