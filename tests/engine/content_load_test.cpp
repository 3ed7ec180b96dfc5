// Good content: every value kind read from a file, written back and read again;
// nested templates with overrides; refs that follow the copies; scenes by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content_support.h"
#include "content_types.h"
#include "engine/core/World.h"
#include "engine/reflect/Json.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace {

using namespace contenttest;
using engine::SceneObject;

// Takes a path below the object, such as "Leader/Gun", which must exist. The null check is an
// EXPECT because ASSERT works only in functions that return void.
SceneObject& Child(const SceneObject& o, std::string_view path) {
    engine::Transform* t = o.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->object();
}

// GoogleTest builds a new fixture for each test, so every test has its own world and library and
// no loaded template carries over from one test to the next.
class ContentLoad : public ::testing::Test {
protected:
    // The order of these members matters: lib is taken from tw, so tw has to be built first, and
    // destruction runs the other way round, ending the asset root before the world.
    engine::testing::TestWorld tw;
    ScopedAssetRoot root{FixtureRoot("good")};
    engine::ContentLibrary& lib = tw->System<engine::ContentLibrary>();

    // The object returned is the library's stored root, not a copy. Loading the same path again
    // gives the same object, so a test that changed it would change what later loads in that test
    // see.
    SceneObject& Load(const char* path) {
        SceneObject* t = lib.LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
};

TEST_F(ContentLoad, EveryValueKindIsRead) {
    SceneObject& o = Load("Templates/Everything.template.json");
    EXPECT_TRUE(o.IsTemplate());
    EXPECT_EQ(o.tag(), "Probe");
    EXPECT_EQ(o.layer(), 3);
    EXPECT_FALSE(o.activeSelf());
    const auto& t = o.transform();
    EXPECT_EQ(t.localPosition(), engine::Vector3(1.5f, -2, 0.25f));
    // Angles are compared with a tolerance. The other floats are compared exactly, because the
    // file's value and the literal here round to the same float.
    EXPECT_NEAR(t.localEulerZ(), 90, 1e-3);
    EXPECT_EQ(t.localScale(), engine::Vector3(2, 3, 1));

    auto* e = o.GetComponent<ContentEverything>();
    ASSERT_NE(e, nullptr);
    SceneObject& target = Child(o, "Target");
    EXPECT_FALSE(e->enabled());
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -42);
    EXPECT_EQ(e->speed, 2.5f);
    // The two escaped bytes are one accented letter in UTF-8, so this covers text beyond ASCII as
    // well as escaped quotes.
    EXPECT_EQ(e->label, "h\xc3\xa9llo \"quoted\"");
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_EQ(e->v2, engine::Vector2(1, 2));
    EXPECT_EQ(e->v3, engine::Vector3(3, 4, 5));
    EXPECT_NEAR(e->turn.EulerZ(), 45, 1e-3);
    EXPECT_EQ(e->tint.g, 0.5f);
    EXPECT_EQ(e->tint.a, 0.75f);
    EXPECT_EQ(e->area.width, 2.0f);
    ASSERT_EQ(e->curve.keys.size(), 2u);
    EXPECT_EQ(e->curve.keys[1].value, 2.0f);
    EXPECT_EQ(e->curve.keys[1].outTangent, 0.5f);
    // References are checked by address: each must lead to the very object, component or transform
    // inside this template, not to something equal to it.
    EXPECT_EQ(e->other.get(), &target);
    EXPECT_EQ(e->target.get(), target.GetComponent<ContentTarget>());
    EXPECT_EQ(e->anchor.get(), &Child(o, "Target/Anchor").transform());
    EXPECT_EQ(e->ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->triple[2], 0.3f);
    EXPECT_EQ(e->drop.item, "coin");
    EXPECT_EQ(e->drop.count, 3);
    ASSERT_EQ(e->drops.size(), 2u);
    EXPECT_EQ(e->drops[0].count, 1);  // left at its default
    EXPECT_EQ(e->drops[1].item, "key");
    ASSERT_NE(e->table, nullptr);
    EXPECT_EQ(e->table->title, "Probe table");
    SceneObject* enemy = lib.LoadTemplate("Templates/Enemy.template.json");
    EXPECT_EQ(e->prefab.get(), enemy);
    // Bits 0 and 5 give 1 + 32 = 33, one bit for each layer named in the file.
    EXPECT_EQ(e->mask, (1 << 0) | (1 << 5)) << "a mask is read as its layer names";
    // The component and the data asset both refer to the Enemy template, and both must reach the
    // one root the library stores.
    EXPECT_EQ(e->table->prefab.get(), enemy);
    EXPECT_EQ(e->onClick.actions().size(), 4u);
    EXPECT_EQ(lib.TemplatePath(o), "Templates/Everything.template.json");
}

// Object to JSON, JSON to text, text to a second object, and that object to JSON again. If the two
// JSON values are equal, no written field was lost or changed on the way.
TEST_F(ContentLoad, WritingAndReadingBackKeepsEveryValue) {
    SceneObject& o = Load("Templates/Everything.template.json");
    const engine::Json first = engine::WriteObjectJson(o, &lib);
    std::vector<std::string> errors;
    // The name is only what errors are reported under; the content comes from the text.
    SceneObject* again = lib.LoadTemplateText(engine::WriteJson(first), "roundtrip.template.json", &errors);
    ASSERT_NE(again, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(engine::WriteObjectJson(*again, &lib), first);
    // The copy read back is its own: its refs point into it, not at the original.
    auto* e = again->GetComponent<ContentEverything>();
    EXPECT_EQ(e->target.get(), Child(*again, "Target").GetComponent<ContentTarget>());
    EXPECT_EQ(e->mood, Mood::Angry);
    // A data asset is not part of the object, so both objects share the one loaded table.
    EXPECT_EQ(e->table, o.GetComponent<ContentEverything>()->table);
    // Floats are written in their short form.
    const std::string text = engine::WriteJson(first);
    // The line break after the number matches the last item of a list, such as the 0.3 that ends
    // triple. Widened to a double, 0.3f is about 0.3000000119, so a writer that printed the double
    // would give the long form the next line forbids.
    EXPECT_NE(text.find("0.3\n"), std::string::npos);
    EXPECT_EQ(text.find("0.300000"), std::string::npos);
}

// Leader and Grunt are both built from the Enemy template, but Leader has overrides. Each check on
// Leader shows an override or a reference landing in the right place, and Grunt shows what stays
// without one.
TEST_F(ContentLoad, NestedTemplatesTakeTheirOverrides) {
    SceneObject& squad = Load("Templates/Squad.template.json");
    SceneObject& leader = Child(squad, "Leader");
    SceneObject& grunt = Child(squad, "Grunt");
    auto* l = leader.GetComponent<ContentEnemy>();
    auto* g = grunt.GetComponent<ContentEnemy>();
    EXPECT_EQ(l->goldReward, 20);
    EXPECT_EQ(g->goldReward, 7);  // the Enemy template's own value
    EXPECT_EQ(l->target.get(), squad.GetComponent<ContentTarget>());  // a ref in an override, into the outer file
    // Not merely null: no target was ever given, which WasSet tells apart.
    EXPECT_FALSE(g->target.WasSet());
    EXPECT_EQ(l->weapon.get(), &Child(leader, "Gun"));  // the instance's own child, not the template's
    EXPECT_EQ(Child(leader, "Gun").transform().localScale(), engine::Vector3(2, 2, 1));
    EXPECT_EQ(leader.transform().localPosition(), engine::Vector3(-1, 2, 0));
    EXPECT_EQ(leader.tag(), "Enemy");
    // The nested template itself is untouched.
    SceneObject& enemy = Load("Templates/Enemy.template.json");
    // Overrides are applied to the instance only. If they reached the shared template, every later
    // use of Enemy would start with Leader's reward of 20 and doubled gun.
    EXPECT_EQ(enemy.GetComponent<ContentEnemy>()->goldReward, 7);
    EXPECT_EQ(Child(enemy, "Gun").transform().localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(ContentLoad, RefsFollowTheCopiesAfterInstantiation) {
    SceneObject& squad = Load("Templates/Squad.template.json");
    SceneObject& a = Instantiate(tw.world(), squad);
    SceneObject& b = Instantiate(tw.world(), squad);
    // Two copies of one template, so a reference left pointing at the template or at the other
    // copy fails for at least one of them.
    for (SceneObject* copy : {&a, &b}) {
        auto* l = Child(*copy, "Leader").GetComponent<ContentEnemy>();
        EXPECT_EQ(l->weapon.get(), &Child(*copy, "Leader/Gun"));
        EXPECT_EQ(l->target.get(), copy->GetComponent<ContentTarget>());
        EXPECT_EQ(l->goldReward, 20);
    }
    // The creation hook ran once on the copy, not a second time.
    EXPECT_EQ(a.GetComponent<ContentTarget>()->created, 1);

    // Click bindings call the copy's targets; template refs stay on the template.
    SceneObject& ev = Load("Templates/Everything.template.json");
    SceneObject& copy = Instantiate(tw.world(), ev);
    auto* e = copy.GetComponent<ContentEverything>();
    // The Enemy template lies outside the copied tree, so there is no copy for this reference to
    // follow and it keeps its address.
    EXPECT_EQ(e->prefab.get(), lib.LoadTemplate("Templates/Enemy.template.json"));
    e->onClick.Invoke();
    auto* hit = Child(copy, "Target").GetComponent<ContentTarget>();
    // The template holds four click actions, and one Invoke runs them all against the copy's
    // target. The last check in this test shows that the template's own target was not called.
    EXPECT_EQ(hit->hits, 4);
    EXPECT_EQ(hit->lastFloat, 2.0f);
    EXPECT_EQ(hit->lastText, "hi");
    EXPECT_EQ(Child(ev, "Target").GetComponent<ContentTarget>()->hits, 0);
}

TEST_F(ContentLoad, ScenesLoadByNameAndReload) {
    ASSERT_TRUE(tw->System<engine::SceneManager>().LoadNow(tw.world(), "Fixture_Scene"));
    EXPECT_EQ(tw->System<engine::SceneManager>().activeScene(), "Fixture_Scene");
    // Player, Hud, Squad, Leader, Grunt and a Gun under each of the last two make seven; children
    // count as objects.
    EXPECT_EQ(tw->ObjectCount(), 7u);
    SceneObject* player = tw->Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->SceneName(), "Fixture_Scene");
    auto* pt = player->GetComponent<ContentTarget>();
    EXPECT_EQ(pt->created, 1);
    SceneObject* leader = tw->Find("Squad/Leader");
    ASSERT_NE(leader, nullptr);
    // Three values meet here: 7 in Enemy, 20 from Squad and 50 from the scene. The outermost file
    // wins.
    EXPECT_EQ(leader->GetComponent<ContentEnemy>()->goldReward, 50);  // the scene's override over the squad's
    // Squad leaves Grunt's target unset, so the scene is what points it at the player. Leader
    // keeps the target that Squad gave it.
    EXPECT_EQ(tw->Find("Squad/Grunt")->GetComponent<ContentEnemy>()->target.get(), pt);
    EXPECT_EQ(leader->GetComponent<ContentEnemy>()->target.get(), tw->Find("Squad")->GetComponent<ContentTarget>());
    auto* hud = tw->Find("Hud")->GetComponent<ContentEverything>();
    EXPECT_EQ(hud->other.get(), player);
    hud->onClick.Invoke();
    EXPECT_EQ(pt->hits, 1);

    engine::Ref<SceneObject> old(player);
    // Unlike LoadNow, this takes effect during the next step, so the step must come before the
    // checks.
    engine::SceneManager::LoadScene("Fixture_Scene");
    tw.Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(tw->ObjectCount(), 7u);
    // The old player had one hit from the click above, so zero hits shows that this is a new
    // object and not the old one kept.
    EXPECT_EQ(tw->Find("Player")->GetComponent<ContentTarget>()->hits, 0);
}

TEST_F(ContentLoad, TransformFieldsSurviveAUiComponentSwappingInARectTransform) {
    // An Image makes its object's Transform a RectTransform as it is added.
    std::vector<std::string> errors;
    SceneObject* o = lib.LoadTemplateText(
        R"({"name": "Panel", "components": [{"type": "Transform", "localScale": [2, 2, 1]}, {"type": "Image"}],
            "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]}]}]})",
        "ui.template.json", &errors);
    ASSERT_NE(o, nullptr) << (errors.empty() ? "" : errors.front());
    // The scale is read into the plain Transform before Image is added, so the swap must carry it
    // over into the RectTransform.
    EXPECT_NE(dynamic_cast<engine::RectTransform*>(&o->transform()), nullptr);
    EXPECT_EQ(o->transform().localScale(), engine::Vector3(2, 2, 1));
    const engine::Json written = engine::WriteObjectJson(*o, &lib);
    EXPECT_EQ(written["children"][0]["components"][0]["type"], "RectTransform");
    EXPECT_EQ(written["children"][0]["components"][0]["sizeDelta"], engine::Json::array({100.0, 40.0}));
}

// Each world reads from its own folder and keeps its own assets: a second world (another
// test, another run) neither sees the first one's root nor gets its loaded copies.
TEST(ContentAssets, TwoWorldsDoNotShareTheRootOrTheCache) {
    // This world stays alive to the end, and fromA keeps its table alive, so the two tables cannot
    // share an address by reuse and the comparison of pointers means something.
    engine::testing::TestWorld a;
    a->System<engine::AssetStore>().SetRoot(FixtureRoot("good"));
    auto fromA = engine::AssetCache::Load<ProbeTable>("Data/Table.probe.json");
    ASSERT_NE(fromA, nullptr);

    engine::testing::TestWorld b;  // current from here on
    // The static AssetCache calls go to the current world, which is now b, so the root set on a
    // must not show here.
    EXPECT_NE(engine::AssetCache::Root(), FixtureRoot("good"));
    EXPECT_FALSE(b->System<engine::AssetStore>().Has("Data/Table.probe.json"));
    b->System<engine::AssetStore>().SetRoot(FixtureRoot("good"));
    auto fromB = engine::AssetCache::Load<ProbeTable>("Data/Table.probe.json");
    ASSERT_NE(fromB, nullptr);
    EXPECT_NE(fromB, fromA) << "each world reads its own copy";
    // Asks a's store directly, because a static call would go to b. Loading the same path in b
    // must not have replaced a's copy.
    EXPECT_EQ(a->System<engine::AssetStore>().Find("Data/Table.probe.json"), fromA);
}

TEST_F(ContentLoad, DataAssetsLoadOncePerPath) {
    auto a = engine::AssetCache::Load<ProbeTable>("Data/Table.probe.json");
    auto b = engine::AssetCache::Load<ProbeTable>("Data/Table.probe.json");
    ASSERT_NE(a, nullptr);
    // The same pointer, not just equal contents: the second call did not read the file again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->values, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(a->assetPath(), "Data/Table.probe.json");
}

TEST_F(ContentLoad, ATemplateMayReferToItself) {
    SceneObject& s = Load("Templates/Spawner.template.json");
    auto* e = s.GetComponent<ContentEverything>();
    // Referring to a template does not build a copy of it, so a file may name itself here. A
    // nested template is built in place, and there the same loop is an error.
    EXPECT_EQ(e->prefab.get(), &s);
    EXPECT_EQ(e->other.get(), &s);
    EXPECT_EQ(s.layer(), 5);  // "UI", by name
}

TEST_F(ContentLoad, ADumpShowsLiveFieldsAndWhereOutsideRefsPoint) {
    SceneObject& squad = Instantiate(tw.world(), Load("Templates/Squad.template.json"));
    // Only Leader's subtree is written. The gun lies inside it and becomes a plain ref to the
    // child's id, while the target is on Squad, above it, and can only be described under
    // "outside".
    const engine::Json j = engine::WriteObjectJson(Child(squad, "Leader"), &lib);
    EXPECT_EQ(j["name"], "Leader");
    const engine::Json& enemy = j["components"][0];
    EXPECT_EQ(enemy["type"], "ContentEnemy");
    EXPECT_EQ(enemy["goldReward"], 20);
    EXPECT_EQ(enemy["weapon"], (engine::Json{{"ref", "Gun"}}));
    EXPECT_EQ(j["children"][0]["id"], "Gun");
    // ASSERT, because a const Json must not be indexed with a key it does not have.
    ASSERT_TRUE(enemy["target"].contains("outside"));
    EXPECT_NE(enemy["target"]["outside"].get<std::string>().find("Squad#"), std::string::npos);
}

}  // namespace

namespace {

// A list naming templates by file reads none of them until one is asked for, so a list of
// every level costs nothing for the levels not played; a copy of the list names the same
// files, and a file that is not there is an error when the list loads.
TEST(ContentTemplateRefs, AFileIsReadOnlyWhenItsTemplateIsAskedFor) {
    engine::testing::TestWorld tw;
    const std::filesystem::path dir = tw.dataDir() / "Assets";
    std::filesystem::create_directories(dir / "Templates");
    std::ofstream(dir / "Templates/Good.template.json") << R"({"name": "Good"})";
    // Reading this file is bound to log an error, so an empty log shows that it has not been read.
    std::ofstream(dir / "Templates/Broken.template.json")
        << R"({"name": "Broken", "components": [{"type": "NoSuchType"}]})";
    ScopedAssetRoot root(dir.string());
    engine::ContentLibrary& lib = tw->System<engine::ContentLibrary>();

    std::vector<std::string> errors;
    SceneObject* list = lib.LoadTemplateText(
        R"({"name": "List", "components": [{"type": "ContentLevelList", "levels":
            ["Templates/Good.template.json", "Templates/Broken.template.json", null]}]})",
        "List", &errors);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(errors.empty());

    SceneObject& copy = Instantiate(tw.world(), *list);
    const std::vector<engine::TemplateRef>& levels = copy.GetComponent<ContentLevelList>()->levels;
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[1].path(), "Templates/Broken.template.json");
    // A reference that names a file is true before the file is read. It turns false only after
    // get() has tried and failed, as the checks on levels[1] below show, so a caller must test the
    // result of get() too.
    EXPECT_TRUE(levels[1]) << "a file not read yet counts as a level";
    EXPECT_FALSE(levels[1].IsResolved());
    EXPECT_FALSE(levels[2]);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 0) << "nothing was read";

    // The first get() reads the file, even through a const reference to the list.
    SceneObject* good = levels[0].get();
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->name(), "Good");
    EXPECT_EQ(good, lib.LoadTemplate("Templates/Good.template.json")) << "the library's one stored root";
    EXPECT_EQ(levels[1].get(), nullptr);
    EXPECT_FALSE(levels[1]);
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Error, "NoSuchType"));

    // Written back as the file it names, read or not.
    engine::SaveContext save;
    // levels[0] has been read by now and is still saved as its path, not as the object it led to.
    EXPECT_EQ(engine::FieldTraits<engine::TemplateRef>::Save(levels[0], save), "Templates/Good.template.json");

    errors.clear();
    // Loading the list checks that each file is there but not what it holds, so a missing file
    // stops the list at once, while the broken one above went unnoticed until it was asked for.
    EXPECT_EQ(lib.LoadTemplateText(R"({"name": "L", "components": [{"type": "ContentLevelList", "levels":
                                       ["Templates/Gone.template.json"]}]})",
                                   "Gone", &errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken reference: template \"Templates/Gone.template.json\" is not a file"),
              std::string::npos)
        << errors[0];
}

}  // namespace
