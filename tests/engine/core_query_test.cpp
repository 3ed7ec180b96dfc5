// Finding things: type and tag queries in hierarchy order with inactive objects about,
// component lookups up and down, paths, and re-parenting.
#include <gtest/gtest.h>

#include <functional>

#include "core_support.h"
#include "support/AllocationCount.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Neither marker class adds state or behaviour; the queries need just a type to look for. The
// second derives from the first so that a search by base type and one by derived type give
// different answers.
class CoreMarker : public Behaviour {
    ENGINE_COMPONENT(CoreMarker, Behaviour)
};
class CoreSubMarker : public CoreMarker {
    ENGINE_COMPONENT(CoreSubMarker, CoreMarker)
};

}  // namespace

ENGINE_REGISTER(CoreMarker);

namespace {
// A behaviour class that forgot ENGINE_COMPONENT would be made, copied and found as a plain
// Behaviour; adding one does not compile.
class CoreForgotItsType : public Behaviour {};
// The requires-expression turns a refused AddComponent call into the value false, so the refusal
// can be asserted at compile time. That works while the refusal is a constraint on the template;
// an error inside its body would stop the build here instead.
template <class T>
concept Addable = requires(SceneObject& o) { o.AddComponent<T>(); };
static_assert(!DeclaredComponent<CoreForgotItsType> && !Addable<CoreForgotItsType>);
// The counterpart to the refusal: a class two levels down that declares itself is accepted, and so
// is plain Behaviour, so the constraint is not simply turning everything away.
static_assert(DeclaredComponent<CoreSubMarker> && Addable<CoreSubMarker> && Addable<Behaviour>);
}  // namespace
ENGINE_REGISTER(CoreSubMarker);

namespace {

// Keeps the order and the duplicates of the result, which is what the tests compare: an object
// with two matching components gives its name twice. Each pointer is dereferenced unchecked, so a
// null in a result crashes here.
std::vector<std::string> Names(const std::vector<CoreMarker*>& found) {
    std::vector<std::string> out;
    for (auto* m : found) out.push_back(m->object().name());
    return out;
}
// The overload for tag queries, which return objects rather than components.
std::vector<std::string> Names(const std::vector<SceneObject*>& found) {
    std::vector<std::string> out;
    for (auto* o : found) out.push_back(o->name());
    return out;
}

/// R1 { A (off) { A1 }, B { B1 (marker disabled) } }, R2 (off) { C }, R3 — a marker on each,
/// the tag "Enemy" on A1, B, B1, C and R3. R1 was made last but is moved to the front.
struct Fixture {
    // The world owns the objects; the pointers below are plain references into it and dangle once
    // a test has destroyed what they point to. Each Fixture brings its own world, so changes in
    // one test or case don't reach the next.
    TestWorld tw;
    SceneObject *r1, *a, *a1, *b, *b1, *r2, *c, *r3;
    Fixture() {
        World& w = tw.world();
        r2 = &w.CreateObject("R2");
        c = &w.CreateObject("C", &r2->transform());
        r3 = &w.CreateObject("R3");
        r1 = &w.CreateObject("R1");
        // Turns the root order R2, R3, R1 into R1, R2, R3. Creation order and hierarchy order now
        // differ, so a query that answered in creation order would fail the tests.
        r1->transform().SetAsFirstSibling();
        b = &w.CreateObject("B", &r1->transform());
        a = &w.CreateObject("A", &r1->transform());
        // The same trick one level down: B was made first, but A comes before it among R1's
        // children.
        a->transform().SetSiblingIndex(0);
        a1 = &w.CreateObject("A1", &a->transform());
        b1 = &w.CreateObject("B1", &b->transform());
        for (SceneObject* o : {r1, a, a1, b, b1, r2, c, r3}) o->AddComponent<CoreMarker>();
        // Switches off the component, not the object: B1 stays active, so queries still return its
        // marker while IsActiveAndEnabled says no.
        b1->GetComponent<CoreMarker>()->SetEnabled(false);
        for (SceneObject* o : {a1, b, b1, c, r3}) o->SetTag("Enemy");
        // Takes A1 out along with A, though A1's own flag stays on. R2 does the same to C, so
        // there is an inactive branch below an active root as well as a wholly inactive root.
        a->SetActive(false);
        r2->SetActive(false);
    }
};

TEST(CoreQuery, TypeQueriesInHierarchyOrder) {
    Fixture f;
    World& w = f.tw.world();
    // Disabled components on active objects count; inactive objects only when asked.
    EXPECT_EQ(Names(w.FindObjectsByType<CoreMarker>()), (std::vector<std::string>{"R1", "B", "B1", "R3"}));
    // With true the walk also enters inactive branches, and they appear at their place in the
    // hierarchy rather than after the active ones: A and A1 stand between R1 and B.
    EXPECT_EQ(Names(w.FindObjectsByType<CoreMarker>(true)),
              (std::vector<std::string>{"R1", "A", "A1", "B", "B1", "R2", "C", "R3"}));
    EXPECT_EQ(w.FindFirstObjectByType<CoreMarker>()->object().name(), "R1");
    // Eight plain markers exist at this point and none of them matches: a search for the derived
    // type doesn't return objects of its base.
    EXPECT_EQ(w.FindFirstObjectByType<CoreSubMarker>(true), nullptr);
    // B1 gets its sub-marker before A1 does, while A1 comes first in the hierarchy. The two
    // lookups below therefore tell hierarchy order from the order of adding. Both objects now
    // carry two components that match CoreMarker.
    f.b1->AddComponent<CoreSubMarker>();
    f.a1->AddComponent<CoreSubMarker>();
    EXPECT_EQ(w.FindFirstObjectByType<CoreSubMarker>()->object().name(), "B1");
    EXPECT_EQ(w.FindFirstObjectByType<CoreSubMarker>(true)->object().name(), "A1");
    // Game code asks for the first one in the middle of a fight (a hit marker, a label): no heap.
    const size_t before = engine::testing::AllocationCount();
    // Runs between the two readings of the allocation counter. The check for non-null matters too:
    // a lookup that found nothing would say little about the cost of finding something.
    EXPECT_NE(w.FindFirstObjectByType<CoreSubMarker>(true), nullptr);
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0u);
    // A derived type is found by its base.
    EXPECT_EQ(w.FindObjectsByType<CoreMarker>().size(), 5u);
}

TEST(CoreQuery, TagQueriesSkipInactiveObjects) {
    Fixture f;
    World& w = f.tw.world();
    // A1 and C carry the tag as well but stand below inactive parents. B1 is listed because a
    // disabled marker has no bearing on a tag query.
    EXPECT_EQ(Names(w.FindObjectsWithTag("Enemy")), (std::vector<std::string>{"B", "B1", "R3"}));
    EXPECT_EQ(w.FindWithTag("Enemy"), f.b);
    EXPECT_EQ(w.FindWithTag("Player"), nullptr);
    // R1, A and R2 were never given a tag, but A and R2 are inactive, which leaves R1 as the
    // single answer.
    EXPECT_TRUE(w.FindObjectsWithTag("Untagged").size() == 1 && w.FindWithTag("Untagged") == f.r1);
    // Changes no tag, yet removes two names from the answer, since B1 becomes inactive together
    // with its parent.
    f.b->SetActive(false);
    EXPECT_EQ(Names(w.FindObjectsWithTag("Enemy")), (std::vector<std::string>{"R3"}));
}

// The world keeps a tag query's answer; each change below comes after the answer was kept,
// and the next query must see it, in hierarchy order.
TEST(CoreQuery, TagQueriesFollowEveryChangeAfterTheyWereAnswered) {
    using Names_ = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        Names_ enemies;
    };
    // Each case starts from the answer B, B1, R3. Some changes touch no tagged object directly:
    // moving the untagged R1 behind R3 makes the walk meet R3 first, so the expected answer
    // becomes R3, B, B1.
    const Case cases[] = {
        {"tag given", [](Fixture& f) { f.r1->SetTag("Enemy"); }, {"R1", "B", "B1", "R3"}},
        {"tag taken away", [](Fixture& f) { f.b->SetTag("Untagged"); }, {"B1", "R3"}},
        {"parent switched on", [](Fixture& f) { f.a->SetActive(true); }, {"A1", "B", "B1", "R3"}},
        {"moved to the roots' end", [](Fixture& f) { f.b1->transform().SetParent(nullptr); }, {"B", "R3", "B1"}},
        {"moved under an inactive parent", [](Fixture& f) { f.r3->transform().SetParent(&f.r2->transform()); },
         {"B", "B1"}},
        {"root moved to the front", [](Fixture& f) { f.r3->transform().SetAsFirstSibling(); }, {"R3", "B", "B1"}},
        {"untagged parent of tagged ones moved behind", [](Fixture& f) { f.r1->transform().SetAsLastSibling(); },
         {"R3", "B", "B1"}},
        {"destroyed", [](Fixture& f) {
             // Destroy alone leaves the object in place until destruction is processed. The next
             // call does that without running a frame, and B1 goes along with its parent B.
             Destroy(*f.b);
             f.tw->ProcessDestruction();
         },
         {"R3"}},
        {"made, then tagged", [](Fixture& f) { f.tw->CreateObject("N", &f.b->transform()).SetTag("Enemy"); },
         {"B", "B1", "N", "R3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        World& w = f.tw.world();
        // This first query is what gives the world an answer to keep. Without it the change would
        // come before any answer existed and the case would prove nothing about stale ones.
        ASSERT_EQ(Names(w.FindObjectsWithTag("Enemy")), (Names_{"B", "B1", "R3"}));
        c.change(f);
        EXPECT_EQ(Names(w.FindObjectsWithTag("Enemy")), c.enemies);
    }

    // "Untagged" is what every new object is: it is walked for each time.
    Fixture f;
    World& w = f.tw.world();
    ASSERT_EQ(Names(w.FindObjectsWithTag("Untagged")), (Names_{"R1"}));
    // A new object needs no SetTag call to count as untagged, and as the newest root it comes last
    // in the expected order.
    f.tw->CreateObject("Fresh");
    EXPECT_EQ(Names(w.FindObjectsWithTag("Untagged")), (Names_{"R1", "Fresh"}));
}

TEST(CoreQuery, ComponentsInChildrenAndParents) {
    Fixture f;
    EXPECT_EQ(f.r1->GetComponentInChildren<CoreMarker>()->object().name(), "R1");
    // A is inactive, so its whole branch is left out, A1 included. B1 stays in although its marker
    // is disabled, the same rule as for the world's queries.
    EXPECT_EQ(Names(f.r1->GetComponentsInChildren<CoreMarker>()), (std::vector<std::string>{"R1", "B", "B1"}));
    EXPECT_EQ(Names(f.r1->GetComponentsInChildren<CoreMarker>(true)),
              (std::vector<std::string>{"R1", "A", "A1", "B", "B1"}));
    EXPECT_EQ(f.a->GetComponentInChildren<CoreMarker>(), nullptr);  // itself inactive
    EXPECT_EQ(f.a->GetComponentInChildren<CoreMarker>(true)->object().name(), "A");
    f.b1->AddComponent<CoreSubMarker>();
    EXPECT_EQ(f.r1->GetComponentInChildren<CoreSubMarker>()->object().name(), "B1");
    // Upwards: self first, then ancestors; inactive ones only when asked.
    EXPECT_EQ(f.b1->GetComponentInParent<CoreMarker>()->object().name(), "B1");
    f.a1->AddComponent<CoreSubMarker>();
    // A1 has the component itself but is inactive, and none of its ancestors has one, so the
    // search runs out at the root.
    EXPECT_EQ(f.a1->GetComponentInParent<CoreSubMarker>(), nullptr);
    EXPECT_EQ(f.a1->GetComponentInParent<CoreSubMarker>(true)->object().name(), "A1");
    // Destroys one component and leaves B1 alive. The Step that follows is needed for the
    // destruction to take place; afterwards the plain marker is the one match left on B1.
    Destroy(*f.b1->GetComponent<CoreSubMarker>());
    f.tw.Step();
    EXPECT_EQ(f.b1->GetComponentInParent<CoreSubMarker>(), nullptr);
    EXPECT_EQ(f.b1->GetComponents<CoreMarker>().size(), 1u);
}

// A component asks the same questions of its object.
TEST(CoreQuery, ComponentShorthandsAskTheirObject) {
    Fixture f;
    f.a1->AddComponent<CoreSubMarker>();
    const CoreMarker& onA1 = *f.a1->GetComponent<CoreMarker>();
    EXPECT_EQ(onA1.GetComponents<CoreMarker>().size(), 2u);
    EXPECT_EQ(onA1.GetComponents<CoreSubMarker>().size(), 1u);
    const CoreMarker& onR1 = *f.r1->GetComponent<CoreMarker>();
    EXPECT_EQ(Names(onR1.GetComponentsInChildren<CoreMarker>()), (std::vector<std::string>{"R1", "B", "B1"}));
    // A1 appears twice because it now holds a plain marker and a sub-marker, and both match the
    // base type.
    EXPECT_EQ(Names(onR1.GetComponentsInChildren<CoreMarker>(true)),
              (std::vector<std::string>{"R1", "A", "A1", "A1", "B", "B1"}));
    // A1 and A are inactive: upwards the first active one is R1, unless inactive ones count.
    EXPECT_EQ(onA1.GetComponentInParent<CoreMarker>()->object().name(), "R1");
    // Both markers on A1 match here; the one returned is the one that was added first.
    EXPECT_EQ(onA1.GetComponentInParent<CoreMarker>(true), &onA1);
}

TEST(CoreQuery, FindByNameAndPath) {
    Fixture f;
    const Transform& r1 = f.r1->transform();
    struct Case {
        const char* path;
        SceneObject* found;
    };
    // Paths are relative to R1 and go through direct children, one name per step: "A1" alone fails
    // because it is a grandchild. Inactive objects are found here, unlike in World::Find below,
    // and an empty path gives null rather than R1 itself.
    for (const Case& c : {Case{"A", f.a}, Case{"A/A1", f.a1}, Case{"B/B1", f.b1}, Case{"A1", nullptr},
                          Case{"B/A1", nullptr}, Case{"Missing", nullptr}, Case{"", nullptr}}) {
        Transform* t = r1.Find(c.path);
        EXPECT_EQ(t ? &t->object() : nullptr, c.found) << "Find(\"" << c.path << "\")";
    }
    World& w = f.tw.world();
    // A path given to the world starts with the name of a root, and an inactive object on it makes
    // the result null even when the names are right.
    EXPECT_EQ(w.Find("R1/B/B1"), f.b1);
    EXPECT_EQ(w.Find("R3"), f.r3);
    EXPECT_EQ(w.Find("R1/A/A1"), nullptr);  // inactive
    EXPECT_EQ(w.Find("R2"), nullptr);
    EXPECT_EQ(f.b1->Path(), "R1/B/B1");
    EXPECT_EQ(f.a->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(f.r1->transform().GetSiblingIndex(), 0);
    // Inactive siblings keep their place in the count: R2 is switched off and still holds index 1,
    // so R3 has 2.
    EXPECT_EQ(f.r3->transform().GetSiblingIndex(), 2);
}

// ---- re-parenting -----------------------------------------------------------------------------

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(CoreQuery, SetParentKeepsWorldOrLocalValues) {
    TestWorld tw;
    SceneObject& parent = tw->CreateObject("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(Quaternion::FromZAngle(90));
    parent.transform().SetLocalScale({2, 2, 1});
    // Both rounds use the same parent. Each child is made a root again at the end of its round, so
    // the second round also begins with a childless parent.
    for (bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
        SceneObject& child = tw->CreateObject("Child");
        child.transform().SetLocalPosition({1, 2, 0});
        child.transform().SetLocalRotation(Quaternion::FromZAngle(30));
        child.transform().SetLocalScale({4, 4, 1});
        child.transform().SetParent(&parent.transform(), keepWorld);
        EXPECT_EQ(child.transform().parent(), &parent.transform());
        EXPECT_EQ(parent.transform().GetChild(parent.transform().childCount() - 1), &child.transform());
        if (keepWorld) {
            ExpectNear(child.transform().position(), {1, 2, 0});
            EXPECT_NEAR(child.transform().rotation().EulerZ(), 30, 1e-3);
            ExpectNear(child.transform().lossyScale(), {4, 4, 1});
            // Undoes the parent's transform step by step: (1, 2) minus (10, 0) is (-9, 2), turned
            // by -90 degrees is (2, 9), and divided by the scale 2 is (1, 4.5).
            ExpectNear(child.transform().localPosition(), {1, 4.5f, 0});
            // 30 - 90 is -60 degrees, which is reported as 300: the local angle comes back in the
            // range from 0 up to 360.
            EXPECT_NEAR(child.transform().localEulerZ(), 300, 1e-3);
        } else {
            ExpectNear(child.transform().localPosition(), {1, 2, 0});
            // Scale first, then rotation, then position: (1, 2) doubled is (2, 4), turned by 90
            // degrees is (-4, 2), and moved by (10, 0) is (6, 2). The angles add up to 120 and the
            // scales multiply to 8.
            ExpectNear(child.transform().position(), {6, 2, 0});
            EXPECT_NEAR(child.transform().rotation().EulerZ(), 120, 1e-3);
            ExpectNear(child.transform().lossyScale(), {8, 8, 1});
        }
        // Back to a root: with keepWorld the world values still hold.
        const Vector3 world = child.transform().position();
        child.transform().SetParent(nullptr, true);
        EXPECT_EQ(child.transform().parent(), nullptr);
        EXPECT_EQ(tw->roots().back(), &child);
        ExpectNear(child.transform().position(), world);
    }
}

TEST(CoreQuery, SetParentTellsTheMovedSubtreeAndFollowsActivity) {
    core_test::Script s;
    World& w = s.world();
    SceneObject& off = w.CreateObject("Off");
    off.SetActive(false);
    SceneObject& on = w.CreateObject("On");
    SceneObject& a = core_test::Recorded(w, "A");
    core_test::Recorded(w, "B", &a.transform());
    s.Mark("under Off");
    // The move makes A and B inactive, so both hear OnDisable before either hears OnParentChanged.
    // B is told of the change as well, although its own parent is still A.
    a.transform().SetParent(&off.transform());
    s.Mark("under On");
    a.transform().SetParent(&on.transform(), false);
    s.Mark("same parent");
    // Setting the parent it already has sends no callback at all; the expected transcript ends
    // with the mark.
    a.transform().SetParent(&on.transform());
    EXPECT_EQ(s.transcript.lines,
              (std::vector<std::string>{"A:OnCreate", "A:OnEnable", "B:OnCreate", "B:OnEnable", "-- under Off",
                                        "A:OnDisable", "B:OnDisable", "A:OnParentChanged", "B:OnParentChanged",
                                        "-- under On", "A:OnEnable", "B:OnEnable", "A:OnParentChanged",
                                        "B:OnParentChanged", "-- same parent"}));
    // Up and right turn with the world rotation.
    on.transform().SetLocalRotation(Quaternion::FromZAngle(90));
    // A has no rotation of its own, so the parent's quarter turn carries its up from (0, 1) to
    // (-1, 0) and its right from (1, 0) to (0, 1).
    ExpectNear(a.transform().up(), {-1, 0, 0});
    ExpectNear(a.transform().right(), {0, 1, 0});
    a.transform().SetUp({1, 0, 0});
    ExpectNear(a.transform().up(), {1, 0, 0});
    // An up of (1, 0) means a world angle of -90. Below a parent at 90 the local angle is -180,
    // reported as 180.
    EXPECT_NEAR(a.transform().localEulerZ(), 180, 1e-3);
}

TEST(CoreQuery, SetParentRefusesACycle) {
    TestWorld tw;
    SceneObject& a = tw->CreateObject("A");
    SceneObject& b = tw->CreateObject("B", &a.transform());
    SceneObject& c = tw->CreateObject("C", &b.transform());
    // Two ways to form a loop: under its own grandchild, and under itself on the next line. Each
    // is refused with one logged error and leaves the tree as it was.
    a.transform().SetParent(&c.transform());
    a.transform().SetParent(&a.transform());
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 2);
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(c.transform().parent(), &b.transform());
    EXPECT_EQ(tw->roots(), (std::vector<SceneObject*>{&a}));
    EXPECT_EQ(c.Path(), "A/B/C");
}

TEST(CoreQuery, ActiveInHierarchyFollowsAncestors) {
    Fixture f;
    EXPECT_FALSE(f.a1->activeInHierarchy());
    EXPECT_TRUE(f.a1->activeSelf());
    // A1's own flag was on throughout, so leaving the inactive A for the active B is enough to
    // make it and its marker active.
    f.a1->transform().SetParent(&f.b->transform());
    EXPECT_TRUE(f.a1->activeInHierarchy());
    EXPECT_TRUE(f.a1->GetComponent<CoreMarker>()->IsActiveAndEnabled());
    EXPECT_FALSE(f.b1->GetComponent<CoreMarker>()->IsActiveAndEnabled());  // disabled
    // Switching off the root reaches A1 two levels down, while B's own flag stays on; that flag
    // records what was set on B itself.
    f.r1->SetActive(false);
    EXPECT_FALSE(f.a1->activeInHierarchy());
    EXPECT_FALSE(f.b->activeInHierarchy());
    EXPECT_TRUE(f.b->activeSelf());
}

}  // namespace
