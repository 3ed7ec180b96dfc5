/*
 * Describes the component and data asset types to the engine's reflection by pairing a text name
 * with a member pointer for each listed field or method. Four components are registered, while
 * ProbeTable goes through the data asset macro with its file suffix. Drop and ContentLevelList
 * describe themselves inline in the header, and Mood is listed there too.
 */
#include "content_types.h"

#include "engine/scene/DataAsset.h"

namespace contenttest {

ENGINE_REGISTER(ContentTarget);
ENGINE_REGISTER(ContentEnemy);
ENGINE_REGISTER(ContentLevelList);
ENGINE_REGISTER(ContentEverything);
ENGINE_DATA_ASSET(ProbeTable, ".probe.json");

void ProbeTable::Describe(engine::Reflect<ProbeTable>& r) {
    r.Field("title", &ProbeTable::title);
    r.Field("values", &ProbeTable::values);
    r.Field("prefab", &ProbeTable::prefab);
}

void ContentTarget::Describe(engine::Reflect<ContentTarget>& r) {
    // Health is the one field listed; hits, created, lastFloat and lastText stay out of the
    // description and change through the methods and OnCreate.
    r.Field("health", &ContentTarget::health);
    // The four methods cover the argument shapes none, int, float and string. Each text name is
    // separate from its C++ identifier, so renaming a method leaves the string unchanged.
    r.Method("Hit", &ContentTarget::Hit);
    r.Method("Add", &ContentTarget::Add);
    r.Method("SetFloat", &ContentTarget::SetFloat);
    r.Method("Say", &ContentTarget::Say);
}

void ContentEnemy::Describe(engine::Reflect<ContentEnemy>& r) {
    r.Field("goldReward", &ContentEnemy::goldReward);
    r.Field("speed", &ContentEnemy::speed);
    r.Field("weapon", &ContentEnemy::weapon);
    r.Field("target", &ContentEnemy::target);
}

void ContentEverything::Describe(engine::Reflect<ContentEverything>& r) {
    r.Field("flag", &ContentEverything::flag);
    r.Field("count", &ContentEverything::count);
    r.Field("speed", &ContentEverything::speed);
    r.Field("label", &ContentEverything::label);
    r.Field("mood", &ContentEverything::mood);
    r.Field("v2", &ContentEverything::v2);
    r.Field("v3", &ContentEverything::v3);
    r.Field("turn", &ContentEverything::turn);
    r.Field("tint", &ContentEverything::tint);
    r.Field("area", &ContentEverything::area);
    r.Field("curve", &ContentEverything::curve);
    r.Field("other", &ContentEverything::other);
    r.Field("target", &ContentEverything::target);
    r.Field("anchor", &ContentEverything::anchor);
    r.Field("ints", &ContentEverything::ints);
    r.Field("triple", &ContentEverything::triple);
    // A nested record and a list of the same record, whose own fields come from Drop::Describe.
    r.Field("drop", &ContentEverything::drop);
    r.Field("drops", &ContentEverything::drops);
    r.Field("table", &ContentEverything::table);
    r.Field("prefab", &ContentEverything::prefab);
    r.Field("onClick", &ContentEverything::onClick);
    r.Field("mask", &ContentEverything::mask);
}

}  // namespace contenttest
