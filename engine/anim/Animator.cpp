#include "engine/anim/Animator.h"

#include <algorithm>
#include <limits>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(Animator);

namespace {
const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    }
    return "?";
}
constexpr double kSlack = 1e-6;

// The most tracks any state's clip of `c` has.
size_t MostTracks(const AnimatorController* c) {
    size_t most = 0;
    if (c)
        for (const AnimatorState& st : c->states)
            if (st.clip) most = std::max(most, st.clip->tracks.size());
    return most;
}
}  // namespace

void Animator::Describe(Reflect<Animator>& r) {
    r.Field("controller", &Animator::controller);
    r.Field("updateMode", &Animator::updateMode);
    r.Field("speed", &Animator::speed);
    r.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
}

// ---- life ----------------------------------------------------------------------------------

void Animator::OnAttached() {
    if (!object().IsTemplate()) world().System<AnimationSystem>().Add(*this);
}

void Animator::OnDetaching() {
    if (auto* s = world().FindSystem<AnimationSystem>()) s->Remove(*this);
}

void Animator::OnDisable() {
    if (!keepStateOnDisable) needsReset_ = true;
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    if (c == controller) return;
    controller = std::move(c);
    warned_.clear();
    EnsureBound();
}

void Animator::EnsureBound() {
    if (!needsReset_ && bound_ == controller) return;
    needsReset_ = false;
    bound_ = controller;
    values_.assign(bound_ ? bound_->parameters.size() : 0, Value{});
    if (bound_)
        for (size_t i = 0; i < values_.size(); ++i) {
            const AnimatorParameter& p = bound_->parameters[i];
            values_[i] = {p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool};
        }
    state_ = -1;
    requested_ = -1;
    stateTime_ = 0;
    tracks_.clear();
    // Room for the largest state's tracks now, so entering a state later takes no heap.
    tracks_.reserve(MostTracks(bound_.get()));
    ++generation_;
}

void Animator::ReserveTracks() {
    if (tracksReserved_) return;
    tracksReserved_ = true;
    tracks_.reserve(MostTracks(controller.get()));
}

// ---- parameters ----------------------------------------------------------------------------

int Animator::Param(std::string_view name, AnimatorParameterType type, const char* call) {
    EnsureBound();
    const int i = bound_ ? bound_->FindParameter(name) : -1;
    if (i < 0) {
        if (warned_.insert(std::string(name)).second) {
            std::string why = bound_ ? "its controller has no parameter \"" + std::string(name) + "\""
                                     : "it has no controller (parameter \"" + std::string(name) + "\")";
            Log::Warning(std::string("Animator.") + call + ": " + why, this);
        }
        return -1;
    }
    const AnimatorParameterType actual = bound_->parameters[i].type;
    if (actual != type) {
        if (warned_.insert(std::string(name) + "#" + TypeWord(type)).second)
            Log::Warning(std::string("Animator.") + call + ": parameter \"" + std::string(name) + "\" is a " +
                             TypeWord(actual) + ", not a " + TypeWord(type),
                         this);
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) {
        values_[i].b = value;
        ++paramWrites_;
    }
}
bool Animator::GetBool(std::string_view name) {
    const int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[i].b;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) {
        values_[i].b = true;
        ++paramWrites_;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) {
        values_[i].b = false;
        ++paramWrites_;
    }
}
bool Animator::GetTrigger(std::string_view name) {
    const int i = Param(name, AnimatorParameterType::Trigger, "GetTrigger");
    return i >= 0 && values_[i].b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (!IsFinite(value)) {
        Log::Warning("Animator.SetFloat: refused a non-finite value for \"" + std::string(name) + "\"", this);
        return;
    }
    if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) {
        values_[i].f = value;
        ++paramWrites_;
    }
}
float Animator::GetFloat(std::string_view name) {
    const int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[i].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) {
        values_[i].i = value;
        ++paramWrites_;
    }
}
int Animator::GetInteger(std::string_view name) {
    const int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? values_[i].i : 0;
}

// ---- state ---------------------------------------------------------------------------------

void Animator::Play(std::string_view name) {
    EnsureBound();
    const int i = bound_ ? bound_->FindState(name) : -1;
    if (i < 0) {
        if (warned_.insert("state#" + std::string(name)).second)
            Log::Warning("Animator.Play: " +
                             (bound_ ? "its controller has no state \"" + std::string(name) + "\""
                                     : "it has no controller (state \"" + std::string(name) + "\")"),
                         this);
        return;
    }
    requested_ = i;
}

std::string Animator::CurrentStateName() const {
    if (!bound_ || bound_ != controller || needsReset_ || state_ < 0) return {};
    return bound_->states[static_cast<size_t>(state_)].name;
}

float Animator::NormalizedTime() const {
    if (!bound_ || state_ < 0) return 0;
    const float len = bound_->states[static_cast<size_t>(state_)].Length();
    return len > 0 ? static_cast<float>(stateTime_ / len) : 1.0f;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        const bool isFloat = bound_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Float;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::True:
        case AnimatorConditionMode::Trigger: ok = v.b; break;
        case AnimatorConditionMode::False: ok = !v.b; break;
        case AnimatorConditionMode::Greater: ok = isFloat ? v.f > c.threshold : static_cast<float>(v.i) > c.threshold; break;
        case AnimatorConditionMode::Less: ok = isFloat ? v.f < c.threshold : static_cast<float>(v.i) < c.threshold; break;
        case AnimatorConditionMode::Equals: ok = static_cast<float>(v.i) == c.threshold; break;
        case AnimatorConditionMode::NotEqual: ok = static_cast<float>(v.i) != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Advance(float dt) {
    EnsureBound();
    if (!bound_ || bound_->states.empty()) return;
    if (requested_ >= 0 || state_ < 0) {
        const int next = requested_ >= 0 ? requested_ : bound_->defaultState;
        requested_ = -1;
        Enter(next);
        return;
    }
    const uint64_t gen = generation_;
    const AnimatorState& st = bound_->states[static_cast<size_t>(state_)];
    const double from = stateTime_;
    stateTime_ += static_cast<double>(dt) * std::max(0.0f, speed) * st.speed;
    ApplyPose();
    if (gen != generation_ || needsReset_ || !IsActiveAndEnabled()) return;
    FireEvents(from, stateTime_);
    // An event may have swapped the controller, changed state or switched us off.
    if (gen != generation_ || needsReset_ || !IsActiveAndEnabled()) return;

    // Nothing below runs other code until Enter, after which the walk is over.
    if (quietGeneration_ == generation_ && quietParamWrites_ == paramWrites_ &&
        NormalizedTime() + kSlack < quietUntil_)
        return;
    double waitingFor = std::numeric_limits<double>::infinity();
    for (const AnimatorTransition& t : bound_->transitions) {
        if (t.from != AnimatorTransition::kAnyState && t.from != state_) continue;
        if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf) continue;
        if (t.HasExitTime() && NormalizedTime() + kSlack < t.exitTime) {
            waitingFor = std::min(waitingFor, static_cast<double>(t.exitTime));
            continue;
        }
        if (!ConditionsHold(t)) continue;
        for (const AnimatorCondition& c : t.conditions)
            if (c.mode == AnimatorConditionMode::Trigger) values_[static_cast<size_t>(c.parameter)].b = false;
        Enter(t.to);
        return;
    }
    quietGeneration_ = generation_;
    quietParamWrites_ = paramWrites_;
    quietUntil_ = waitingFor;
}

void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    ++generation_;
    const AnimatorState& st = bound_->states[static_cast<size_t>(state)];
    const size_t tracks = st.clip ? st.clip->tracks.size() : 0;
    tracks_.assign(tracks, TrackState{});
    const uint64_t gen = generation_;
    ApplyPose();
    if (gen != generation_ || needsReset_ || !IsActiveAndEnabled()) return;
    FireEvents(-1.0, 0.0);
}

void Animator::FireEvents(double from, double to) {
    const AnimatorState& state = bound_->states[static_cast<size_t>(state_)];
    const AnimationClip* clip = state.clip.get();
    if (!clip || clip->events.empty()) return;
    // An event may swap the controller while its clip is walked: the first event due takes
    // hold of both (most frames have none, and then nothing is held).
    std::shared_ptr<AnimatorController> heldController;
    std::shared_ptr<const AnimationClip> heldClip;
    const std::string& stateName = state.name;  // the held controller keeps it
    const uint64_t gen = generation_;
    bool stop = false;
    clip->ForEachEventBetween(from, to, [&](const ClipEvent& e) {
        if (stop) return;
        if (!heldClip) {
            heldController = bound_;
            heldClip = state.clip;
        }
        // The receivers are taken before the call: a method may add components. Most
        // objects have a few; only a crowded one takes the heap.
        constexpr size_t kInline = 16;
        Behaviour* inlineReceivers[kInline];
        std::vector<Behaviour*> moreReceivers;
        size_t count = 0;
        for (const auto& c : object().components())
            if (auto* b = ComponentCast<Behaviour>(c.get())) {
                if (count < kInline) inlineReceivers[count] = b;
                else moreReceivers.push_back(b);
                ++count;
            }
        bool heard = false;
        for (size_t k = 0; k < count; ++k)
            heard |= CallMethod(k < kInline ? *inlineReceivers[k] : *moreReceivers[k - kInline], e.method);
        if (!heard && FirstWarning("event#", e.method))
            Log::Warning("Animation event \"" + e.method + "\" of state \"" + stateName +
                             "\" has no receiver: no behaviour on this object has that method",
                         this);
        if (gen != generation_ || needsReset_ || !IsActiveAndEnabled()) stop = true;
    });
}

bool Animator::FirstWarning(std::string_view kind, std::string_view name) {
    // The key is built in kept storage: a warning already given costs no allocation.
    warnKey_.assign(kind);
    warnKey_ += name;
    if (warned_.contains(warnKey_)) return false;
    warned_.insert(warnKey_);
    return true;
}

// ---- posing --------------------------------------------------------------------------------

Transform* Animator::Target(size_t track) {
    TrackState& ts = tracks_[track];
    if (Transform* t = ts.target.get()) return t;
    const ClipTrack& tr = bound_->states[static_cast<size_t>(state_)].clip->tracks[track];
    Transform* found = tr.path.empty() ? &transform() : transform().Find(tr.path);
    if (found) {
        ts.target = Ref<Transform>(found);
        ts.plain = &found->Type() == &Transform::StaticType();
    } else if (!ts.looked && warned_.insert("path#" + tr.path).second) {
        Log::Warning("Animator: no child \"" + tr.path + "\" to animate (state \"" +
                         bound_->states[static_cast<size_t>(state_)].name + "\")",
                     this);
    }
    ts.looked = true;
    return found;
}

const Vector3& Animator::SampleTrack(size_t i, const ClipTrack& track, float t) {
    TrackState& ts = tracks_[i];
    if (!(t > ts.heldFrom && t < ts.heldTo))
        ts.held = AnimationClip::SampleVectorHeld(track, t, ts.heldFrom, ts.heldTo, ts.heldKey);
    return ts.held;
}

void Animator::ApplyPose() {
    if (!bound_ || state_ < 0) return;
    // The clip is read through the controller the animator holds. A track whose write runs
    // other code (an object switched on or off, a UI layout) may swap the controller and so
    // free the clip: every track ends with the check below, before the clip is read again.
    const AnimationClip* clip = bound_->states[static_cast<size_t>(state_)].clip.get();
    if (!clip) return;
    const uint64_t gen = generation_;
    const float t = clip->LocalTime(stateTime_);
    // A write that runs other code ends the walk below before the clip or the list is read
    // again, so their sizes hold for the whole walk.
    const size_t count = std::min(clip->tracks.size(), tracks_.size());
    for (size_t i = 0; i < count; ++i) {
        const ClipTrack& track = clip->tracks[i];
        Transform* target = tracks_[i].target.get();
        if (!target && !(target = Target(i))) continue;
        // A pose the target already holds is not written again: writing it would change
        // nothing but tell physics of a move (most keys hold a part still for a whole state).
        switch (track.property) {
        case ClipProperty::Position: {
            const Vector3 p = SampleTrack(i, track, t);
            // A plain transform only: a subclass may turn a set position into more.
            if (tracks_[i].plain && SameBits(target->localPosition(), p)) break;
            target->SetLocalPosition(p);
            break;
        }
        case ClipProperty::Rotation: {
            const float angle = SampleTrack(i, track, t).x;
            TrackState& last = tracks_[i];
            if (last.turnValid && SameBits(last.turnAngle, angle) && SameBits(target->localRotation(), last.turn)) break;
            // A key held as it is has its turn worked out already.
            const bool keyed = last.heldKey >= 0 && static_cast<size_t>(last.heldKey) < track.turns.size() &&
                               SameBits(track.vectors[static_cast<size_t>(last.heldKey)].x, angle);
            target->SetLocalRotation(keyed ? track.turns[static_cast<size_t>(last.heldKey)] : Quaternion::FromZAngle(angle));
            last.turnAngle = angle;
            last.turn = target->localRotation();
            last.turnValid = true;
            break;
        }
        case ClipProperty::Scale: {
            const Vector3 s = SampleTrack(i, track, t);
            if (SameBits(target->localScale(), s)) break;
            target->SetLocalScale(s);
            break;
        }
        case ClipProperty::Active: {
            const bool on = track.flags[track.KeyAt(t)];
            if (target->object().activeSelf() != on) target->object().SetActive(on);
            break;
        }
        case ClipProperty::Field: {
            const long long key = static_cast<long long>(track.KeyAt(t));
            if (tracks_[i].appliedKey == key) break;
            tracks_[i].appliedKey = key;
            Component* c = target->object().GetComponent(*track.componentType);
            if (!c) {
                if (warned_.insert("component#" + track.path + "#" + track.component).second)
                    Log::Warning("Animator: \"" + (track.path.empty() ? object().name() : track.path) + "\" has no " +
                                     track.component + " to animate",
                                 this);
                break;
            }
            // The file, object and field are named only when the value is refused: the
            // load is tried bare first (a sprite key every few frames must not build paths).
            void* address = track.fieldInfo->Address(SubobjectOf(*c, *track.fieldOwner));
            const Json& value = track.values[static_cast<size_t>(key)];
            LoadContext bare;
            track.fieldInfo->type->Load(value, address, bare);
            if (!bare.errors.empty()) {
                LoadContext ctx;
                ctx.file = bound_->assetPath();
                ctx.objectPath = target->object().Path();
                ctx.field = track.component + "." + track.field;
                track.fieldInfo->type->Load(value, address, ctx);
                for (const auto& e : ctx.errors) Log::Error("Animator: " + e, this);
            }
            c->OnFieldsWritten();
            break;
        }
        }
        // Posing wakes or puts to sleep other behaviours (an "active" track); one of them may
        // switch this object off or swap the controller, and then this pose is over.
        if (needsReset_ || gen != generation_) return;
    }
}

}  // namespace engine
