// Templates and copies: every field copied, references inside the copied hierarchy remapped to
// the copy and references outside kept, run-time changes carried by later copies only,
// inactive roots, and placement under a parent.
#include <gtest/gtest.h>

#include "core_support.h"
#include "engine/scene/Instantiate.h"

using namespace engine;
using core_test::CoreRecorder;
using core_test::Script;
using engine::testing::TestWorld;

namespace {

// Holds a plain value and a reference of each shape a copy has to deal with: to an object, to a
// component of its own type, to a transform, and a list.
class CoreHolder : public Behaviour {
    ENGINE_COMPONENT(CoreHolder, Behaviour)
public:
    static void Describe(Reflect<CoreHolder>& r) {
        r.Field("value", &CoreHolder::value);
        r.Field("target", &CoreHolder::target);
        r.Field("peer", &CoreHolder::peer);
        r.Field("transformRef", &CoreHolder::transformRef);
        r.Field("list", &CoreHolder::list);
    }
    float value = 0;
    Ref<SceneObject> target;
    Ref<CoreHolder> peer;
    Ref<Transform> transformRef;
    std::vector<Ref<SceneObject>> list;
};

}  // namespace

ENGINE_REGISTER(CoreHolder);

namespace {

/// Tpl (holder) -> Muzzle (holder); the root's refs point inside (Muzzle, its holder, its
/// transform, the root itself) and outside (a live object).
struct Fixture {
    // The order of these members matters, since each initializer uses earlier ones: the world must
    // exist before its objects, and tpl before muzzle and root.
    TestWorld tw;
    SceneObject& outside = tw->CreateObject("Outside");
    SceneObject& tpl = tw->CreateTemplate("Tpl");
    // Made by CreateObject, yet part of the template through its parent: queries do not find its
    // holder either.
    SceneObject& muzzle = tw->CreateObject("Muzzle", &tpl.transform());
    CoreHolder& root = tpl.AddComponent<CoreHolder>();
    CoreHolder& inner = muzzle.AddComponent<CoreHolder>();
    Fixture() {
        root.value = 3;
        root.target = &muzzle;
        root.peer = &inner;
        root.transformRef = &muzzle.transform();
        // Mixes the root, a child and a live object, so copying this one list needs both remapping
        // and keeping, with the order unchanged.
        root.list = {&tpl, &muzzle, &outside};
        inner.target = &outside;
        // Points back up the hierarchy and closes a cycle with root.peer, so the copy must resolve
        // references in both directions between parent and child.
        inner.peer = &root;
        muzzle.transform().SetLocalPosition({0, 1, 0});
        muzzle.SetTag("Gun");
        muzzle.SetLayer(5);
    }
};

TEST(CoreTemplate, CopyRemapsInsideRefsAndKeepsOutsideOnes) {
    Fixture f;
    SceneObject& copy = Instantiate(f.tw.world(), f.tpl);
    EXPECT_FALSE(copy.IsTemplate());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.name(), "Tpl");
    Transform* muzzle = copy.transform().Find("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(muzzle->object().tag(), "Gun");
    EXPECT_EQ(muzzle->object().layer(), 5);
    EXPECT_EQ(muzzle->localPosition(), (Vector3{0, 1, 0}));

    auto* root = copy.GetComponent<CoreHolder>();
    auto* inner = muzzle->object().GetComponent<CoreHolder>();
    // Stops here if either holder is missing, because the checks below dereference both.
    ASSERT_TRUE(root && inner);
    EXPECT_EQ(root->value, 3);
    EXPECT_EQ(root->target.get(), &muzzle->object());
    EXPECT_EQ(root->peer.get(), inner);
    EXPECT_EQ(root->transformRef.get(), muzzle);
    // The template's {Tpl, Muzzle, Outside} becomes {copy, copied Muzzle, the same Outside},
    // element by element.
    EXPECT_EQ(root->list, (std::vector<Ref<SceneObject>>{&copy, &muzzle->object(), &f.outside}));
    EXPECT_EQ(inner->target.get(), &f.outside);
    EXPECT_EQ(inner->peer.get(), root);
    // The template itself is untouched and still invisible to queries.
    EXPECT_EQ(f.root.target.get(), &f.muzzle);
    // Four holders exist by now, two in the template and two in the copy. The query must return
    // just the copy's pair, root first.
    EXPECT_EQ(f.tw->FindObjectsByType<CoreHolder>(true), (std::vector<CoreHolder*>{root, inner}));
}

TEST(CoreTemplate, ChangedTemplateShowsInLaterCopiesOnly) {
    Fixture f;
    SceneObject& first = Instantiate(f.tw.world(), f.tpl);
    // From here the template changes in three ways after the first copy was taken: a value, a
    // reference and a new child. The first copy is checked for the old value and the absent child,
    // the second for all three changes.
    f.root.value = 7;
    f.root.target = &f.outside;
    f.tw->CreateObject("Sight", &f.tpl.transform());
    SceneObject& second = Instantiate(f.tw.world(), f.tpl);
    EXPECT_EQ(first.GetComponent<CoreHolder>()->value, 3);
    EXPECT_EQ(first.transform().Find("Sight"), nullptr);
    EXPECT_EQ(second.GetComponent<CoreHolder>()->value, 7);
    EXPECT_EQ(second.GetComponent<CoreHolder>()->target.get(), &f.outside);
    EXPECT_NE(second.transform().Find("Sight"), nullptr);
}

TEST(CoreTemplate, RefToADestroyedObjectCopiesAsEmpty) {
    Fixture f;
    SceneObject& doomed = f.tw->CreateObject("Doomed");
    f.root.target = &doomed;
    f.tw->Destroy(doomed);
    // Runs a frame so that the destruction is complete and the template's target is already empty
    // when it is copied.
    f.tw.Step();
    SceneObject& copy = Instantiate(f.tw.world(), f.tpl);
    EXPECT_FALSE(copy.GetComponent<CoreHolder>()->target);
}

TEST(CoreTemplate, LiveSubtreeCopiesLikeATemplate) {
    TestWorld tw;
    SceneObject& outside = tw->CreateObject("Outside");
    SceneObject& gun = tw->CreateObject("Gun");
    SceneObject& barrel = tw->CreateObject("Barrel", &gun.transform());
    auto& h = gun.AddComponent<CoreHolder>();
    h.target = &barrel;
    h.list = {&outside};
    gun.transform().SetLocalPosition({2, 0, 0});
    // The source is a live object and no parent is given, so the copy becomes a new root and keeps
    // the local position {2, 0, 0} as its world position.
    SceneObject& copy = Instantiate(tw.world(), gun);
    EXPECT_NE(&copy, &gun);
    EXPECT_EQ(copy.transform().parent(), nullptr);
    EXPECT_EQ(copy.transform().position(), (Vector3{2, 0, 0}));
    Transform* barrelCopy = copy.transform().Find("Barrel");
    ASSERT_NE(barrelCopy, nullptr);
    EXPECT_NE(barrelCopy, &barrel.transform());
    EXPECT_EQ(copy.GetComponent<CoreHolder>()->target.get(), &barrelCopy->object());
    EXPECT_EQ(copy.GetComponent<CoreHolder>()->list, (std::vector<Ref<SceneObject>>{&outside}));
    // Copying must not redirect the source's own reference to the new Barrel.
    EXPECT_EQ(h.target.get(), &barrel);
    // The copy joins the end of the root list; its Barrel has a parent and so does not appear.
    EXPECT_EQ(tw->roots(), (std::vector<SceneObject*>{&outside, &gun, &copy}));
    // The component form hands back the copy's matching component.
    CoreHolder& again = Instantiate(h);
    // Passing the holder copies the whole object it sits on, children included, so its target is
    // remapped to the new copy's own Barrel.
    EXPECT_NE(&again, &h);
    EXPECT_EQ(again.target.get(), &again.transform().Find("Barrel")->object());
}

TEST(CoreTemplate, InactiveRootGivesInactiveCopiesThatWakeOnActivation) {
    Script s;
    World& w = s.world();
    SceneObject& tpl = w.CreateTemplate("Crate");
    tpl.AddComponent<CoreRecorder>();
    SceneObject& lid = w.CreateObject("Lid", &tpl.transform());
    lid.AddComponent<CoreRecorder>();
    w.CreateObject("Hinge", &lid.transform()).AddComponent<CoreRecorder>();
    // Lid is switched off by its own flag, while Hinge below it keeps its flag on and is inactive
    // because of its parent.
    lid.SetActive(false);
    tpl.SetActive(false);
    // A second recorder on the same object, with its own label so that its lines can be told from
    // the first one's, which use the object's name.
    auto& off = tpl.AddComponent<CoreRecorder>();
    off.label = "Off";
    off.SetEnabled(false);

    // This is the first line of the expected transcript, which also checks that building the
    // template called no recorded hook.
    s.Mark("copy");
    SceneObject& copy = Instantiate(w, tpl);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_FALSE(copy.activeInHierarchy());
    s.Mark("activate");
    // Wakes the root's components but not Lid, whose own flag was copied as off. Lid and Hinge
    // therefore stay silent until the next activation.
    copy.SetActive(true);
    s.Mark("activate lid");
    copy.transform().Find("Lid")->object().SetActive(true);
    // OnCreate waits for the first activation, not for the copy. Parents come before children, and
    // a disabled component gets OnCreate without OnEnable. No OnStart appears because no frame is
    // run.
    EXPECT_EQ(s.transcript.lines,
              (std::vector<std::string>{"-- copy", "-- activate", "Crate:OnCreate", "Crate:OnEnable",
                                        "Off:OnCreate",  // disabled in the template: no OnEnable
                                        "-- activate lid", "Lid:OnCreate", "Lid:OnEnable", "Hinge:OnCreate",
                                        "Hinge:OnEnable"}));
    // Index 1 is the "Off" recorder, as components come back in the order they were added.
    EXPECT_FALSE(copy.GetComponents<CoreRecorder>()[1]->enabled());
}

TEST(CoreTemplate, ParentKeepsLocalValuesAndPositionPlacesInTheWorld) {
    TestWorld tw;
    SceneObject& parent = tw->CreateObject("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(Quaternion::FromZAngle(90));
    parent.transform().SetLocalScale({2, 2, 1});
    SceneObject& tpl = tw->CreateTemplate("Bullet");
    tpl.transform().SetLocalPosition({1, 0, 0});
    tpl.transform().SetLocalRotation(Quaternion::FromZAngle(30));

    // Without a position the template's local values are kept under the new parent. The local {1,
    // 0, 0} is scaled to {2, 0, 0}, turned 90 degrees to {0, 2, 0} and moved by {10, 0, 0}, giving
    // {10, 2, 0} in the world; the angles add up to 90 + 30 = 120.
    SceneObject& local = Instantiate(tw.world(), tpl, &parent.transform());
    EXPECT_EQ(local.transform().parent(), &parent.transform());
    EXPECT_EQ(local.transform().localPosition(), (Vector3{1, 0, 0}));
    EXPECT_NEAR(local.transform().localEulerZ(), 30, 1e-3);
    const Vector3 p = local.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(local.transform().rotation().EulerZ(), 120, 1e-3);

    // A given position and rotation are world values and replace the template's own. The parent's
    // offset, turn and scale must be undone, which makes the local position {2.5, 2.5, 0} and the
    // local angle -45.
    SceneObject& placed = Instantiate(tw.world(), tpl, &parent.transform(), {5, 5, 0}, Quaternion::FromZAngle(45));
    EXPECT_EQ(placed.transform().parent(), &parent.transform());
    const Vector3 q = placed.transform().position();
    EXPECT_NEAR(q.x, 5, 1e-4);
    EXPECT_NEAR(q.y, 5, 1e-4);
    EXPECT_NEAR(placed.transform().rotation().EulerZ(), 45, 1e-3);

    // With no parent, world and local values are the same. The angle is given as -90 and read back
    // as 270.
    SceneObject& root = Instantiate(tw.world(), tpl, nullptr, {-3, 4, 0}, Quaternion::FromZAngle(-90));
    EXPECT_EQ(root.transform().localPosition(), (Vector3{-3, 4, 0}));
    EXPECT_NEAR(root.transform().rotation().EulerZ(), 270, 1e-3);
}

TEST(CoreTemplate, MissingTemplateIsLoggedAndMakesNothing) {
    TestWorld tw;
    SceneObject& tpl = tw->CreateTemplate("Gone");
    // Set before the destruction, so this reference is empty but was once set, unlike the default
    // one used below. The two cases are expected to log different reasons.
    Ref<SceneObject> destroyed = &tpl;
    tw->Destroy(tpl);
    tw.Step();
    ASSERT_FALSE(destroyed);
    // Compared after both failed calls to show that neither leaves an object behind.
    const size_t before = tw->ObjectCount();
    // The form taking a Ref returns a pointer, so a missing template gives null and one logged
    // error per call.
    EXPECT_EQ(Instantiate(Ref<SceneObject>()), nullptr);
    EXPECT_EQ(Instantiate(destroyed, nullptr, {1, 2, 0}, Quaternion::Identity()), nullptr);
    EXPECT_EQ(tw->ObjectCount(), before);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 2);
    // Either wording is accepted for a reference that was never set.
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "never set") ||
                tw.log().Contains(LogLevel::Error, "reference is empty"));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "destroyed"));
    // A template that is there instantiates through the same call.
    SceneObject& live = tw->CreateTemplate("There");
    SceneObject* copy = Instantiate(Ref<SceneObject>(&live));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "There");
}

}  // namespace

namespace {

TEST(CoreTemplate, LiveSubtreeCopiedUnderItselfCopiesItOnce) {
    TestWorld tw;
    SceneObject& tree = tw->CreateObject("Tree");
    SceneObject& branch = tw->CreateObject("Branch", &tree.transform());
    tw->CreateObject("Leaf", &branch.transform());
    // The destination lies inside the source, so a copy that followed the growing tree would meet
    // itself. Tree ends up with two children, Branch and the copy, and the copy with just its own
    // Branch.
    SceneObject& copy = Instantiate(tw.world(), tree, &tree.transform());
    EXPECT_EQ(copy.transform().parent(), &tree.transform());
    EXPECT_EQ(tree.transform().childCount(), 2);
    EXPECT_EQ(copy.transform().childCount(), 1);
    EXPECT_NE(copy.transform().Find("Branch/Leaf"), nullptr);
    // Three originals plus three copies.
    EXPECT_EQ(tw->ObjectCount(), 6u);
    // Under a deeper part of itself, too.
    SceneObject& deeper = Instantiate(tw.world(), branch, &branch.transform().Find("Leaf")->object().transform());
    // The path ends in the copied Branch, which hangs under the original Leaf. Its own Leaf must
    // be childless, so this copy adds two objects, from 6 to 8.
    EXPECT_EQ(deeper.Path(), "Tree/Branch/Leaf/Branch");
    EXPECT_NE(deeper.transform().Find("Leaf"), nullptr);
    EXPECT_EQ(deeper.transform().Find("Leaf/Branch"), nullptr);
    EXPECT_EQ(tw->ObjectCount(), 8u);
}

}  // namespace

namespace {

TEST(CoreTemplate, RemovingATemplatesComponentLeavesLiveBehavioursAlone) {
    Script s;
    World& w = s.world();
    core_test::Recorded(w, "Live");
    SceneObject& tpl = w.CreateTemplate("Tpl");
    // Added before the recorder, so removing it later takes out the first of the template's two
    // added components while the recorder stays.
    tpl.AddComponent<CoreHolder>();
    tpl.AddComponent<CoreRecorder>();
    s.Step();
    // Removes a component from a template while a live recorder is running; the step that follows
    // finishes the removal before the copy is made.
    w.Destroy(*tpl.GetComponent<CoreHolder>());
    s.Step();
    SceneObject& copy = Instantiate(w, tpl);
    EXPECT_EQ(copy.GetComponent<CoreHolder>(), nullptr);
    EXPECT_NE(copy.GetComponent<CoreRecorder>(), nullptr);
    s.Step();
    // Frame 2 shows Live updated exactly once and nothing from the template. The "Tpl" lines come
    // from the copy, which took the template's name, and begin after that frame. In frame 3 its
    // OnStart precedes the updates, and Live, created earlier, goes first in each pass.
    EXPECT_EQ(s.transcript.lines,
              (std::vector<std::string>{"Live:OnCreate", "Live:OnEnable", "-- frame 1", "Live:OnStart", "Live:OnUpdate",
                                        "Live:OnLateUpdate", "-- frame 2", "Live:OnUpdate", "Live:OnLateUpdate",
                                        "Tpl:OnCreate", "Tpl:OnEnable", "-- frame 3", "Tpl:OnStart", "Live:OnUpdate",
                                        "Tpl:OnUpdate", "Live:OnLateUpdate", "Tpl:OnLateUpdate"}));
}

}  // namespace
