/*
 * Gives each class and record a static Describe that passes its members to reflection, while the
 * member initialisers supply the values a new instance starts with. ContentEverything brings the
 * others together: it holds a Mood, single and listed Drops, a ProbeTable and a reference to a
 * ContentTarget. A new member needs both a declaration here and a line in the matching Describe to
 * be reflected.
 */
#pragma once
// Component, record and data asset types that the content fixtures under
// tests/content name. One of each value kind a content file can hold.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/ClickBinding.h"

namespace contenttest {

// The values have a gap: Calm is 0, Angry is 5 and Scared follows as 6, so a value is not the same
// as its position in the list.
enum class Mood { Calm, Angry = 5, Scared };

struct Drop {
    ENGINE_RECORD_NAME(Drop)
    std::string item;
    int count = 1;
    static void Describe(engine::Reflect<Drop>& r) {
        r.Field("item", &Drop::item);
        r.Field("count", &Drop::count);
    }
};

/// A data asset (".probe.json").
class ProbeTable : public engine::Asset {
public:
    std::string title;
    std::vector<int> values;
    engine::Ref<engine::SceneObject> prefab;
    static void Describe(engine::Reflect<ProbeTable>& r);
};

/// Counts what is done to it; a target for references and click bindings.
class ContentTarget : public engine::Behaviour {
    ENGINE_COMPONENT(ContentTarget, engine::Behaviour)
public:
    int health = 10;
    // Shared by Hit and Add: one Hit followed by Add(3) leaves 4. Neither touches health.
    int hits = 0;
    // Goes up by one per OnCreate call, so a repeated call would show as 2.
    int created = 0;
    float lastFloat = 0;
    std::string lastText;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    void SetFloat(float f) { lastFloat = f; }
    void Say(std::string s) { lastText = std::move(s); }
    void OnCreate() override { ++created; }
    static void Describe(engine::Reflect<ContentTarget>& r);
};

class ContentEnemy : public engine::Behaviour {
    ENGINE_COMPONENT(ContentEnemy, engine::Behaviour)
public:
    int goldReward = 5;
    float speed = 1;
    engine::Ref<engine::SceneObject> weapon;
    engine::Ref<ContentTarget> target;
    static void Describe(engine::Reflect<ContentEnemy>& r);
};

/// A list of templates named by file and read when asked for.
class ContentLevelList : public engine::Behaviour {
    ENGINE_COMPONENT(ContentLevelList, engine::Behaviour)
public:
    std::vector<engine::TemplateRef> levels;
    static void Describe(engine::Reflect<ContentLevelList>& r) { r.Field("levels", &ContentLevelList::levels); }
};

class ContentEverything : public engine::Behaviour {
    ENGINE_COMPONENT(ContentEverything, engine::Behaviour)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Quaternion turn;
    engine::Color tint;
    engine::Rect area;
    engine::AnimationCurve curve;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<ContentTarget> target;
    engine::Ref<engine::Transform> anchor;
    std::vector<int> ints;
    // The braces zero the three floats; without them a default-initialised array would hold
    // indeterminate values. Unlike ints, its length is fixed.
    std::array<float, 3> triple{};
    Drop drop;
    std::vector<Drop> drops;
    // Null until assigned, and owned jointly with any other holder of the same table.
    std::shared_ptr<ProbeTable> table;
    engine::Ref<engine::SceneObject> prefab;
    engine::ClickBinding onClick;
    engine::LayerMask mask;
    static void Describe(engine::Reflect<ContentEverything>& r);
};

}  // namespace contenttest

// Placed outside the namespace, hence the qualified type. The names are listed separately from the
// enum, so a new mood has to be added in both places.
ENGINE_ENUM(contenttest::Mood, Calm, Angry, Scared);
