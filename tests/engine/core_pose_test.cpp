// World poses are kept between reads. Whatever changes a pose — a setter on an ancestor, a
// re-parenting, an animation, a UI layout pass, a destruction, a copy, a load — a read after
// it gives the very bits a fresh walk up the parents computes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"


namespace {

using namespace engine;
using engine::testing::TestWorld;

// ---- the walk every read must agree with, bit for bit ----

Vector3 WalkPoint(const Transform& t, Vector3 local) {
    const Vector3 p = t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), local);
    return t.parent() ? WalkPoint(*t.parent(), p) : p;
}
Vector3 WalkPosition(const Transform& t) {
    return t.parent() ? WalkPoint(*t.parent(), t.localPosition()) : t.localPosition();
}
Quaternion WalkRotation(const Transform& t) {
    return t.parent() ? WalkRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
Vector3 WalkScale(const Transform& t) {
    Vector3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale());
    return s;
}

}  // namespace

namespace engine {
// Reads its object's world pose the moment it joins it, as a service that registers a shape
// would: in a copy or a load that is before the transform's fields are written. As it leaves
// (its object destroyed, the top of what dies already cut from its parent) it notes the
// position it reads then, and the walk's.
class PoseReaderOnAttach : public Component {
    ENGINE_COMPONENT(PoseReaderOnAttach, Component)
public:
    static void Describe(Reflect<PoseReaderOnAttach>&) {}
    static inline std::vector<std::pair<Vector3, Vector3>> readAtDetach;  // read, and walked

protected:
    void OnAttached() override {
        (void)transform().position();
        (void)transform().rotation();
        (void)transform().lossyScale();
    }
    void OnDetaching() override {
        readAtDetach.push_back({transform().position(), WalkPosition(transform())});
    }
};
ENGINE_REGISTER(PoseReaderOnAttach);
}  // namespace engine

namespace {

// The same bits, or NaN in both (which NaN an operation makes is not the question here).
bool SameValue(float a, float b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); }
bool SameValue(Vector3 a, Vector3 b) { return SameValue(a.x, b.x) && SameValue(a.y, b.y) && SameValue(a.z, b.z); }

std::string Show(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void Gather(Transform& t, std::vector<Transform*>& out) {
    out.push_back(&t);
    for (Transform* c : t.children()) Gather(*c, out);
}
std::vector<Transform*> Everything(World& w) {
    std::vector<Transform*> all;
    for (SceneObject* r : w.roots()) Gather(r->transform(), all);
    return all;
}

// Reads every world value of every live transform, so each one is kept before a change.
void ReadAll(World& w) {
    for (Transform* t : Everything(w)) {
        (void)t->position();
        (void)t->rotation();
        (void)t->lossyScale();
    }
}

void ExpectAllMatchTheWalk(World& w, const std::string& what) {
    const Vector3 probe{0.375f, -1.25f, 0};
    for (Transform* t : Everything(w)) {
        const std::string who = what + ": " + t->object().Path();
        EXPECT_TRUE(SameBits(t->position(), WalkPosition(*t))) << who << " position " << Show(t->position())
                                                               << " walk " << Show(WalkPosition(*t));
        EXPECT_TRUE(SameBits(t->rotation(), WalkRotation(*t))) << who << " rotation";
        EXPECT_TRUE(SameBits(t->lossyScale(), WalkScale(*t))) << who << " scale";
        EXPECT_TRUE(SameBits(t->TransformPoint(probe), WalkPoint(*t, probe))) << who << " point";
        // A second read returns what was kept.
        EXPECT_TRUE(SameBits(t->position(), WalkPosition(*t))) << who << " position, read again";
    }
}

// Root (turned, scaled) > Mid (turned, unevenly scaled) > Child > Grandchild, and beside Mid a
// Shelf that only shifts, holding a turned Item.
struct Tree {
    SceneObject* root;
    SceneObject* mid;
    SceneObject* child;
    SceneObject* grandchild;
    SceneObject* shelf;
    SceneObject* item;
};

Tree MakeTree(World& w) {
    Tree t{};
    t.root = &w.CreateObject("Root");
    t.mid = &w.CreateObject("Mid", &t.root->transform());
    t.child = &w.CreateObject("Child", &t.mid->transform());
    t.grandchild = &w.CreateObject("Grandchild", &t.child->transform());
    t.shelf = &w.CreateObject("Shelf", &t.root->transform());
    t.item = &w.CreateObject("Item", &t.shelf->transform());
    t.root->transform().SetLocalPosition({1.1f, 2.3f, 0});
    t.root->transform().SetLocalRotation(Quaternion::FromZAngle(33.3f));
    t.root->transform().SetLocalScale({1.1f, 1.1f, 1});
    t.mid->transform().SetLocalPosition({0.7f, -1.9f, 0});
    t.mid->transform().SetLocalRotation(Quaternion::FromZAngle(171.7f));
    t.mid->transform().SetLocalScale({1.5f, 0.45f, 1});
    t.child->transform().SetLocalPosition({0.24f, 0.42f, 0});
    t.child->transform().SetLocalRotation(Quaternion::FromZAngle(-45.9f));
    t.grandchild->transform().SetLocalPosition({0, 0.28f, 0});
    t.shelf->transform().SetLocalPosition({-3.1f, 0.6f, 0});
    t.item->transform().SetLocalPosition({0.3f, 0.1f, 0});
    t.item->transform().SetLocalRotation(Quaternion::FromZAngle(95.5f));
    return t;
}

std::shared_ptr<AnimatorController> Controller(const char* text) {
    LoadContext ctx;
    ctx.file = "Data/Pose.controller.json";
    auto c = AnimatorController::FromJson(Json::parse(text), ctx);
    EXPECT_TRUE(ctx.errors.empty()) << (ctx.errors.empty() ? "" : ctx.errors.front());
    return c;
}

struct PoseChange {
    const char* what;
    std::function<void(TestWorld&, Tree&)> change;
};

TEST(PoseKeeping, EveryKindOfChangeIsSeenBelowIt) {
    const std::vector<PoseChange> cases = {
        {"local position of an ancestor", [](TestWorld&, Tree& t) { t.mid->transform().SetLocalPosition({-0.3f, 4.1f, 0}); }},
        {"local rotation of the root", [](TestWorld&, Tree& t) { t.root->transform().SetLocalRotation(Quaternion::FromZAngle(-71)); }},
        {"local scale of an ancestor", [](TestWorld&, Tree& t) { t.mid->transform().SetLocalScale({0.8f, 1.7f, 1}); }},
        {"world position of a middle", [](TestWorld&, Tree& t) { t.mid->transform().SetPosition({5.5f, -2.25f, 0}); }},
        {"world rotation of a middle", [](TestWorld&, Tree& t) { t.child->transform().SetUp({0.6f, -0.8f, 0}); }},
        {"a shelf that only shifts moves", [](TestWorld&, Tree& t) { t.shelf->transform().SetLocalPosition({2.2f, -0.9f, 0}); }},
        {"a shelf starts turning", [](TestWorld&, Tree& t) { t.shelf->transform().SetLocalRotation(Quaternion::FromZAngle(12)); }},
        {"re-parented keeping the world pose", [](TestWorld&, Tree& t) { t.child->transform().SetParent(&t.item->transform(), true); }},
        {"re-parented keeping the local pose", [](TestWorld&, Tree& t) { t.child->transform().SetParent(&t.item->transform(), false); }},
        {"a middle made a root", [](TestWorld&, Tree& t) { t.mid->transform().SetParent(nullptr, false); }},
        {"a root put under another", [](TestWorld& tw, Tree& t) {
             SceneObject& other = tw->CreateObject("Other");
             other.transform().SetLocalPosition({-7, 1.5f, 0});
             other.transform().SetLocalRotation(Quaternion::FromZAngle(200));
             (void)other.transform().position();
             t.root->transform().SetParent(&other.transform(), false);
         }},
        {"a local field written through the description", [](TestWorld&, Tree& t) {
             Transform& mid = t.mid->transform();
             const FieldInfo* f = mid.Type().FindField("localPosition");
             ASSERT_NE(f, nullptr);
             *static_cast<Vector3*>(f->Address(static_cast<void*>(&mid))) = {9.5f, 0.125f, 0};
             mid.OnFieldsWritten();
         }},
        {"a middle's transform swapped for a UI rectangle", [](TestWorld&, Tree& t) {
             RectTransform::Ensure(*t.mid);
             t.mid->transform().SetLocalPosition({1.5f, 1.5f, 0});
         }},
        {"an animation poses the parts", [](TestWorld& tw, Tree& t) {
             // One field track writes past the setters; the property tracks use them.
             t.root->AddComponent<Animator>().SetController(Controller(R"({"states": [{"name": "Aim", "clip": {"length": 1, "tracks": [
                 {"path": "Mid", "component": "Transform", "field": "localPosition", "keys": [[0, [0.5, 0.5, 0]], [0.5, [-1, 2, 0]]]},
                 {"path": "Mid/Child", "property": "rotation", "keys": [[0, 10], [1, 80]]},
                 {"path": "Shelf", "property": "position", "keys": [[0, [0, 0]], [1, [3, 3]]]}]}}]})"));
             tw.Step(20);
             ExpectAllMatchTheWalk(tw.world(), "animated, frame 20");
             tw.Step(25);
         }},
        {"a middle destroyed, then new objects made", [](TestWorld& tw, Tree& t) {
             t.child->AddComponent<PoseReaderOnAttach>();
             (void)t.child->transform().position();
             PoseReaderOnAttach::readAtDetach.clear();
             tw->Destroy(*t.mid);
             tw.Step(1);
             // With the middle cut from its parent, what dies below it stands where the
             // middle's own values put it.
             ASSERT_EQ(PoseReaderOnAttach::readAtDetach.size(), 1u);
             EXPECT_TRUE(SameBits(PoseReaderOnAttach::readAtDetach[0].first, PoseReaderOnAttach::readAtDetach[0].second));
             SceneObject& a = tw->CreateObject("A", &t.item->transform());
             SceneObject& b = tw->CreateObject("B", &a.transform());
             a.transform().SetLocalPosition({0.5f, 0.25f, 0});
             b.transform().SetLocalPosition({-0.75f, 0.5f, 0});
             b.transform().SetLocalRotation(Quaternion::FromZAngle(45));
         }},
        {"a subtree copied under a turned parent", [](TestWorld& tw, Tree& t) {
             t.child->AddComponent<PoseReaderOnAttach>();
             Instantiate(tw.world(), *t.mid, &t.item->transform());
         }},
    };
    for (const PoseChange& c : cases) {
        TestWorld tw;
        Tree t = MakeTree(tw.world());
        ReadAll(tw.world());
        c.change(tw, t);
        ExpectAllMatchTheWalk(tw.world(), c.what);
    }
}

TEST(PoseKeeping, UiLayoutMovesTheChildrenItPlaces) {
    // A panel in a turned holder, with a corner badge and a button stretched along its
    // bottom: resizing or moving the panel re-lays both out, and their children follow.
    const std::vector<std::pair<const char*, std::function<void(RectTransform&, RectTransform&)>>> cases = {
        {"panel resized", [](RectTransform& p, RectTransform&) { p.SetSizeDelta({420, 260}); }},
        {"panel moved by its anchored position", [](RectTransform& p, RectTransform&) { p.SetAnchoredPosition({-35, 80}); }},
        {"panel's pivot moved", [](RectTransform& p, RectTransform&) { p.SetPivot({0, 1}); }},
        {"bar's anchors moved", [](RectTransform&, RectTransform& bar) { bar.SetAnchorMax({0.5f, 0}); }},
    };
    for (const auto& [what, change] : cases) {
        TestWorld tw;
        SceneObject& holder = tw->CreateObject("Holder");
        holder.transform().SetLocalPosition({3, -2, 0});
        holder.transform().SetLocalRotation(Quaternion::FromZAngle(15));
        holder.transform().SetLocalScale({0.01f, 0.01f, 1});
        RectTransform& panel = RectTransform::Ensure(tw->CreateObject("Panel", &holder.transform()));
        panel.SetSizeDelta({300, 200});
        RectTransform& badge = RectTransform::Ensure(tw->CreateObject("Badge", &panel));
        badge.SetAnchorMin({1, 1});
        badge.SetAnchorMax({1, 1});
        badge.SetAnchoredPosition({-10, -10});
        RectTransform& bar = RectTransform::Ensure(tw->CreateObject("Bar", &panel));
        bar.SetAnchorMin({0, 0});
        bar.SetAnchorMax({1, 0});
        bar.SetSizeDelta({-20, 40});
        RectTransform& label = RectTransform::Ensure(tw->CreateObject("Label", &bar));
        label.SetAnchorMin({0, 0.5f});
        label.SetAnchorMax({0, 0.5f});
        label.SetAnchoredPosition({12, 0});
        ReadAll(tw.world());
        const Vector3 before = bar.position();
        change(panel, bar);
        ExpectAllMatchTheWalk(tw.world(), what);
        EXPECT_FALSE(SameBits(bar.position(), before)) << what << ": the layout moved the bar";
    }
}

TEST(PoseKeeping, LoadedAndCopiedPosesAreNotTakenFromBeforeTheLoad) {
    // Poses loaded into the transform's fields, and copies of them, under a parent whose
    // pose was read first.
    TestWorld tw;
    SceneObject& holder = tw->CreateObject("Holder");
    holder.transform().SetLocalRotation(Quaternion::FromZAngle(40));
    holder.transform().SetLocalPosition({2, 1, 0});
    ReadAll(tw.world());
    std::vector<std::string> errors;
    SceneObject* tpl = tw->System<ContentLibrary>().LoadTemplateText(
        R"({"name": "Crate", "components": [{"type": "Transform", "localPosition": [1.5, -2, 0], "localScale": [2, 2, 1]}],
            "children": [{"name": "Lid", "components": [{"type": "Transform", "localPosition": [0, 0.75, 0]},
                                                        {"type": "PoseReaderOnAttach"}]}]})",
        "Templates/Crate.template.json", &errors);
    ASSERT_NE(tpl, nullptr);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const Transform& lid = *tpl->transform().Find("Lid");
    EXPECT_TRUE(SameBits(lid.position(), WalkPosition(lid)));
    EXPECT_TRUE(SameBits(lid.position(), Vector3{1.5f, -0.5f, 0})) << Show(lid.position());
    Instantiate(tw.world(), *tpl, &holder.transform());
    SceneObject& second = Instantiate(tw.world(), *tpl, &holder.transform(), {-1, 4, 0}, Quaternion::FromZAngle(-30));
    (void)second;
    ExpectAllMatchTheWalk(tw.world(), "copies of a loaded template");
}

TEST(PoseKeeping, ShiftingContainersGiveTheFullStepsBits) {
    // A container with no turn and a scale of one takes a short form of the step; it must give
    // the bits of the full step for signed zeros, huge values, infinities and NaN alike.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    const std::vector<Vector3> offsets = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {1.5f, -2.25f, 0}, {-0.0f, 3, 0}, {big, -big, 0},
                                          {inf, 0, 0}};
    const std::vector<Vector3> points = {{0, 0, 0},       {-0.0f, -0.0f, -0.0f}, {0.1f, -0.2f, 0}, {-1.5f, 2.25f, -0.0f},
                                         {big, big, 0},   {inf, 1, 0},           {-inf, 0, 0},     {nan, 0, 0},
                                         {1e-45f, 0, 0}, {-1e-45f, -0.0f, 0}};
    TestWorld tw;
    SceneObject& shelf = tw->CreateObject("Shelf");
    SceneObject& part = tw->CreateObject("Part", &shelf.transform());
    for (const Vector3& o : offsets) {
        shelf.transform().SetLocalPosition(o);
        for (const Vector3& p : points) {
            const Vector3 full = WalkPoint(part.transform(), p);
            const Vector3 got = part.transform().TransformPoint(p);
            EXPECT_TRUE(SameValue(got, full)) << "offset " << Show(o) << " point " << Show(p) << ": " << Show(got) << " vs "
                              << Show(full);
            // The same point as a child's local position reads through position().
            part.transform().SetLocalPosition(p);
            const Vector3 pos = part.transform().position(), walk = WalkPosition(part.transform());
            EXPECT_TRUE(SameValue(pos, walk))
                << "offset " << Show(o) << " local " << Show(p);
            part.transform().SetLocalPosition({});
        }
    }
}

}  // namespace
