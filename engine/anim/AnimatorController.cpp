/*
 * Turns controller JSON into the parameters, states, clips and transitions that Animator plays,
 * and registers the loader for it. Names in transitions and conditions become list indices here,
 * so walking them at play needs no lookup by name. Sections are read in a fixed order, parameters,
 * clips, states, default state, then transitions, since later ones look up names that earlier ones
 * stored. Mistakes are collected in the LoadContext and reading goes on where it can, so one load
 * reports many; if the error count grew, the whole controller is dropped and null returned.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <map>

#include "engine/core/Component.h"
#include "engine/reflect/FieldType.h"
#include "engine/reflect/Json.h"

namespace engine {

namespace {

bool ParseParameterType(const std::string& s, AnimatorParameterType& out) {
    if (s == "Bool") out = AnimatorParameterType::Bool;
    else if (s == "Trigger") out = AnimatorParameterType::Trigger;
    else if (s == "Float") out = AnimatorParameterType::Float;
    else if (s == "Int") out = AnimatorParameterType::Int;
    else return false;
    return true;
}

bool ParseConditionMode(const std::string& s, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"True", AnimatorConditionMode::True},       {"False", AnimatorConditionMode::False},
        {"Trigger", AnimatorConditionMode::Trigger}, {"Greater", AnimatorConditionMode::Greater},
        {"Less", AnimatorConditionMode::Less},       {"Equals", AnimatorConditionMode::Equals},
        {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (const auto& [name, mode] : kModes)
        if (s == name) { out = mode; return true; }
    return false;
}

// Keeps a mode to the types whose stored value ConditionsHold reads for it: Equals and NotEqual
// look at the int alone, so a Float parameter there would be compared by the wrong member. Trigger
// is kept apart from True because taking a transition clears what a Trigger condition tested,
// which must not happen to a Bool.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    using P = AnimatorParameterType;
    switch (mode) {
    case M::True:
    case M::False: return type == P::Bool;
    case M::Trigger: return type == P::Trigger;
    case M::Greater:
    case M::Less: return type == P::Float || type == P::Int;
    case M::Equals:
    case M::NotEqual: return type == P::Int;
    }
    return false;
}

/// Finds the type that declares `name` (the field may live in a base type).
const FieldInfo* FindDeclaredField(const TypeInfo& type, std::string_view name, const TypeInfo*& owner) {
    const FieldInfo* found = nullptr;
    type.ForEachField([&](const TypeInfo& t, const FieldInfo& f) {
        // The first match wins and sets `owner` with it; without a match `owner` is left alone.
        if (!found && f.name == name) { found = &f; owner = &t; }
    });
    return found;
}

// Fills `track` from one JSON track. After an error it may be half filled; ParseClip still stores
// it but then returns null, so such a track does not reach an animator. `clip` must have its
// length already, as key times are checked against it.
void ParseTrack(const Json& j, const AnimationClip& clip, ClipTrack& track, LoadContext& ctx) {
    if (!CheckMembers(j, {"path", "property", "component", "field", "keys"}, ctx)) return;
    ReadMember(j, "path", track.path, ctx, false);
    std::string property;
    const bool hasProperty = j.contains("property");
    const bool hasField = j.contains("component") || j.contains("field");
    const TypeInfo* owner = nullptr;
    const FieldInfo* fieldInfo = nullptr;
    std::unique_ptr<Component> scratch;
    // Equal means both kinds were given or neither was. Either of component and field marks a
    // field track, so a lone "component" passes here and fails below on its missing "field".
    if (hasProperty == hasField) {
        ctx.Error("a track animates either a \"property\" or a \"component\" \"field\"");
        return;
    }
    if (hasProperty) {
        if (!ReadMember(j, "property", property, ctx, true)) return;
        if (property == "position") track.property = ClipProperty::Position;
        else if (property == "rotation") track.property = ClipProperty::Rotation;
        else if (property == "scale") track.property = ClipProperty::Scale;
        else if (property == "active") track.property = ClipProperty::Active;
        else {
            FieldScope s(ctx, "property");
            return ctx.Error("unknown property \"" + property + "\" (one of: position, rotation, scale, active)");
        }
    } else {
        track.property = ClipProperty::Field;
        if (!ReadMember(j, "component", track.component, ctx, true)) return;
        if (!ReadMember(j, "field", track.field, ctx, true)) return;
        const TypeInfo* type = TypeRegistry::Find(track.component);
        if (!type || !type->isComponent) {
            FieldScope s(ctx, "component");
            return ctx.Error("unknown component type \"" + track.component + "\"");
        }
        fieldInfo = FindDeclaredField(*type, track.field, owner);
        if (!fieldInfo) {
            FieldScope s(ctx, "field");
            return ctx.Error(type->name + " has no field \"" + track.field + "\"");
        }
        if (!type->create) {
            FieldScope s(ctx, "component");
            return ctx.Error(type->name + " cannot be made, so its fields cannot be animated");
        }
        track.componentType = type;
        track.fieldOwner = owner;
        track.fieldInfo = fieldInfo;
        // Each key is read once here into a throw-away component, so a bad value is caught
        // when the controller loads rather than the first time the key plays.
        scratch = type->create();
    }

    auto keys = j.find("keys");
    FieldScope ks(ctx, "keys");
    if (keys == j.end()) return ctx.Error("missing");
    if (!keys->is_array() || keys->empty()) return ctx.Error("expected a list of [time, value] keys");
    for (size_t i = 0; i < keys->size(); ++i) {
        FieldScope s(ctx, "[" + std::to_string(i) + "]");
        const Json& key = (*keys)[i];
        if (!key.is_array() || key.size() != 2) {
            ctx.Error("expected [time, value]");
            continue;
        }
        float t = 0;
        if (!detail::ReadFloat(key[0], t, ctx)) continue;
        // The small slack lets a key at the clip's end survive float rounding: with length 0.5, a
        // time of 0.5000005 passes and 0.51 is an error.
        if (t < 0 || t > clip.length + 1e-6f) {
            ctx.Error("key time " + std::to_string(t) + " lies outside the clip (0.." + std::to_string(clip.length) + ")");
            continue;
        }
        // Compared with the last key accepted, and equal times pass: 0.2, 0.2, 0.5 loads, while
        // 0.5 then 0.2 is refused.
        if (!track.times.empty() && t < track.times.back()) {
            ctx.Error("keys must be in time order");
            continue;
        }
        const size_t before = ctx.errors.size();
        switch (track.property) {
        case ClipProperty::Position:
        case ClipProperty::Scale: {
            Vector3 v = track.property == ClipProperty::Scale ? Vector3{1, 1, 1} : Vector3{};
            FieldTraits<Vector3>::Load(key[1], v, ctx);
            track.vectors.push_back(v);
            break;
        }
        case ClipProperty::Rotation: {
            float deg = 0;
            detail::ReadFloat(key[1], deg, ctx);
            // The angle travels in x so that rotation shares the vector keys: 90 is stored as {90,
            // 0, 0}, and ApplyPose reads back the x of the sample.
            track.vectors.push_back({deg, 0, 0});
            break;
        }
        case ClipProperty::Active: {
            bool b = false;
            FieldTraits<bool>::Load(key[1], b, ctx);
            track.flags.push_back(b);
            break;
        }
        case ClipProperty::Field: {
            // Address works from the subobject of the type that declares the field, which may be a
            // base of the component; ApplyPose takes the same step on the live one.
            void* self = SubobjectOf(*scratch, *owner);
            fieldInfo->type->Load(key[1], fieldInfo->Address(self), ctx);
            // The JSON itself is kept, not the value loaded above: ApplyPose loads it into the
            // live component when the track reaches another key.
            track.values.push_back(key[1]);
            break;
        }
        }
        // The value was stored above even if it was bad, the time only if it was good, so the
        // lists can differ in length. The error that causes this also makes ParseClip return null,
        // so a clip that loads has one time per value.
        if (ctx.errors.size() == before) track.times.push_back(t);
    }
    // A turn key's rotation is worked out once here, not at every state that holds it.
    if (track.property == ClipProperty::Rotation)
        for (const Vector3& v : track.vectors) track.turns.push_back(Quaternion::FromZAngle(v.x));
}

// Null on any new error. The count is taken first so that errors already in `ctx`, from another
// clip say, do not fail this one.
std::shared_ptr<AnimationClip> ParseClip(const Json& j, const std::string& name, LoadContext& ctx) {
    const size_t before = ctx.errors.size();
    if (!CheckMembers(j, {"length", "loop", "tracks", "events"}, ctx)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // Length is read ahead of tracks and events because both check their times against it. A
    // length of 0 is allowed.
    if (ReadMember(j, "length", clip->length, ctx, true) && clip->length < 0) {
        FieldScope s(ctx, "length");
        ctx.Error("a clip cannot be shorter than 0 seconds");
    }
    ReadMember(j, "loop", clip->loop, ctx, false);
    ReadListMember(j, "tracks", ctx, [&](const Json& item) {
        ClipTrack track;
        ParseTrack(item, *clip, track, ctx);
        clip->tracks.push_back(std::move(track));
    });
    ReadListMember(j, "events", ctx, [&](const Json& e) {
        if (!CheckMembers(e, {"time", "method"}, ctx)) return;
        ClipEvent ev;
        ReadMember(e, "time", ev.time, ctx, true);
        ReadMember(e, "method", ev.method, ctx, true);
        if (ev.time < 0 || ev.time > clip->length + 1e-6f) {
            FieldScope ts(ctx, "time");
            ctx.Error("event time lies outside the clip (0.." + std::to_string(clip->length) + ")");
        }
        if (ev.method.empty()) {
            FieldScope ms(ctx, "method");
            ctx.Error("an event needs a method name");
        }
        clip->events.push_back(std::move(ev));
    });
    // Events may be listed in any order, unlike keys. The sort is stable, so two events at the
    // same time keep the order they have in the JSON.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return ctx.errors.size() == before ? clip : nullptr;
}

}  // namespace

// Linear search, -1 when absent. The index also addresses Animator's values_, which EnsureBound
// fills in the same order, so `parameters` must not be reordered once a condition holds an index.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, LoadContext& ctx) {
    const size_t before = ctx.errors.size();
    if (!CheckMembers(j, {"parameters", "clips", "states", "defaultState", "transitions"}, ctx)) return nullptr;
    auto c = std::make_shared<AnimatorController>();

    // Parameters.
    ReadListMember(j, "parameters", ctx, [&](const Json& pj) {
        if (!CheckMembers(pj, {"name", "type", "default"}, ctx)) return;
        AnimatorParameter p;
        std::string type;
        ReadMember(pj, "name", p.name, ctx, true);
        if (ReadMember(pj, "type", type, ctx, true) && !ParseParameterType(type, p.type)) {
            FieldScope ts(ctx, "type");
            ctx.Error("unknown parameter type \"" + type + "\" (one of: Bool, Trigger, Float, Int)");
        }
        if (pj.contains("default")) {
            switch (p.type) {
            case AnimatorParameterType::Bool: ReadMember(pj, "default", p.defaultBool, ctx, true); break;
            case AnimatorParameterType::Float: ReadMember(pj, "default", p.defaultFloat, ctx, true); break;
            case AnimatorParameterType::Int: ReadMember(pj, "default", p.defaultInt, ctx, true); break;
            case AnimatorParameterType::Trigger: {
                FieldScope ds(ctx, "default");
                ctx.Error("a trigger has no default: it starts unset");
                break;
            }
            }
        }
        // Asked before the push below, or the parameter would find itself. With "run" already at
        // index 0, a second "run" gets 0 and is refused.
        if (!p.name.empty() && c->FindParameter(p.name) >= 0) {
            FieldScope ns(ctx, "name");
            ctx.Error("duplicate parameter \"" + p.name + "\"");
        }
        c->parameters.push_back(std::move(p));
    });

    // Shared clips, by name.
    std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> clips;
    if (auto cs = j.find("clips"); cs != j.end()) {
        FieldScope s(ctx, "clips");
        if (!cs->is_object()) ctx.Error("expected an object of named clips, got " + detail::JsonKind(*cs));
        else
            for (auto it = cs->begin(); it != cs->end(); ++it) {
                FieldScope is(ctx, it.key());
                // A clip that failed is stored as null under its name, so a state naming it still
                // finds the entry and no second error, "no clip called", follows.
                clips[it.key()] = ParseClip(it.value(), it.key(), ctx);
            }
    }

    // States.
    ReadRequiredListMember(j, "states", "state", ctx, [&](const Json& sj, size_t) {
        if (!CheckMembers(sj, {"name", "clip", "speed"}, ctx)) return;
        AnimatorState st;
        ReadMember(sj, "name", st.name, ctx, true);
        if (ReadMember(sj, "speed", st.speed, ctx, false) && st.speed < 0) {
            FieldScope ps(ctx, "speed");
            ctx.Error("a state cannot play backwards (speed < 0)");
        }
        if (auto cj = sj.find("clip"); cj != sj.end()) {
            FieldScope cs(ctx, "clip");
            // A string shares a clip from "clips", so several states can hold the same object;
            // anything else is parsed as a clip of this state's own, named after the state.
            // Without "clip" the state has none, which ApplyPose and FireEvents accept.
            if (cj->is_string()) {
                auto found = clips.find(cj->get<std::string>());
                if (found == clips.end()) ctx.Error("no clip called \"" + cj->get<std::string>() + "\" in \"clips\"");
                else st.clip = found->second;
            } else {
                st.clip = ParseClip(*cj, st.name, ctx);
            }
        }
        if (st.name.empty()) {
            FieldScope ns(ctx, "name");
            ctx.Error("a state needs a name");
        } else if (st.name == "AnyState") {
            FieldScope ns(ctx, "name");
            ctx.Error("\"AnyState\" is the name of the any-state source; pick another");
        } else if (c->FindState(st.name) >= 0) {
            FieldScope ns(ctx, "name");
            ctx.Error("duplicate state \"" + st.name + "\"");
        }
        c->states.push_back(std::move(st));
    });

    // Default state: the first unless named.
    if (j.contains("defaultState")) {
        std::string name;
        if (ReadMember(j, "defaultState", name, ctx, true)) {
            c->defaultState = c->FindState(name);
            if (c->defaultState < 0) {
                FieldScope s(ctx, "defaultState");
                ctx.Error("no state called \"" + name + "\"");
                c->defaultState = 0;
            }
        }
    }

    // Transitions (any-state ones are tried first, so they are kept first).
    std::vector<AnimatorTransition> fromAny, fromState;
    ReadListMember(j, "transitions", ctx, [&](const Json& tj) {
        if (!CheckMembers(tj, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, ctx)) return;
        AnimatorTransition t;
        std::string from, to;
        if (ReadMember(tj, "from", from, ctx, true) && from != "AnyState") {
            t.from = c->FindState(from);
            if (t.from < 0) {
                FieldScope fs(ctx, "from");
                ctx.Error("no state called \"" + from + "\"");
            }
        }
        if (ReadMember(tj, "to", to, ctx, true)) {
            t.to = c->FindState(to);
            if (t.to < 0) {
                FieldScope fs(ctx, "to");
                ctx.Error("no state called \"" + to + "\"");
                t.to = 0;
            }
        }
        // Counted in passes of the state's clip: 0.9 in a state 2 seconds long is due at state
        // time 1.8. The count does not wrap on a loop, so 1.5 falls halfway through the second
        // pass.
        if (ReadMember(tj, "exitTime", t.exitTime, ctx, false) && t.exitTime < 0) {
            FieldScope es(ctx, "exitTime");
            ctx.Error("exit time is normalised state time and cannot be negative");
        }
        ReadMember(tj, "canTransitionToSelf", t.canTransitionToSelf, ctx, false);
        ReadListMember(tj, "conditions", ctx, [&](const Json& cj) {
            if (!CheckMembers(cj, {"parameter", "mode", "threshold"}, ctx)) return;
            AnimatorCondition cond;
            std::string param, mode;
            // Resolved to an index before the mode is read, since ModeFits below needs the
            // parameter's type.
            if (ReadMember(cj, "parameter", param, ctx, true)) {
                cond.parameter = c->FindParameter(param);
                if (cond.parameter < 0) {
                    FieldScope ps(ctx, "parameter");
                    ctx.Error("no parameter called \"" + param + "\"");
                }
            }
            if (ReadMember(cj, "mode", mode, ctx, true)) {
                FieldScope ms(ctx, "mode");
                if (!ParseConditionMode(mode, cond.mode))
                    ctx.Error("unknown mode \"" + mode +
                              "\" (one of: True, False, Trigger, Greater, Less, Equals, NotEqual)");
                else if (cond.parameter >= 0 && !ModeFits(cond.mode, c->parameters[cond.parameter].type))
                    ctx.Error("mode " + mode + " does not fit parameter \"" + param + "\"");
            }
            ReadMember(cj, "threshold", cond.threshold, ctx, false);
            // Added even with a bad value, so the check for an empty list below does not report a
            // second fault.
            t.conditions.push_back(cond);
        });
        // ConditionsHold is true for an empty list, so with no exit time either, the transition
        // would be taken by the first walk that reaches it.
        if (t.conditions.empty() && !t.HasExitTime())
            ctx.Error("a transition needs a condition or an exit time");
        (t.from == AnimatorTransition::kAnyState ? fromAny : fromState).push_back(std::move(t));
    });
    // Advance takes the first transition that fits, so order is priority. The listed order
    // survives inside each group: idle to run, AnyState to hit, run to idle becomes AnyState to
    // hit, idle to run, run to idle.
    c->transitions = std::move(fromAny);
    for (auto& t : fromState) c->transitions.push_back(std::move(t));

    return ctx.errors.size() == before ? c : nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& fullPath,
                                                                 const std::string& assetPath, std::string& error) {
    return LoadJsonAsset<AnimatorController>(fullPath, assetPath, error, FromJson);
}

namespace {
// The lambda runs while statics are initialised, so the .controller.json loader is registered
// without a call from elsewhere; the bool is there to give that call something to initialise.
const bool g_registered = [] {
    AssetLoaders::Register(std::type_index(typeid(AnimatorController)), "AnimatorController", {".controller.json"},
                           [](const std::string& full, const std::string& assetPath, std::string& error)
                               -> std::shared_ptr<Asset> { return AnimatorController::LoadFile(full, assetPath, error); });
    return true;
}();
}  // namespace

}  // namespace engine
