// Content loading: reading and building a 300-object level template from its file,
// and copying it again from the stored template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/World.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"

namespace {

// Stand-ins for game classes, with the kinds of fields a level holds.
class ContentBenchEnemy : public engine::Behaviour {
    ENGINE_COMPONENT(ContentBenchEnemy, engine::Behaviour)
public:
    int health = 3;
    float speed = 1;
    engine::Vector3 aim;
    engine::Ref<engine::SceneObject> gun;
    std::vector<int> drops;
    // The names given here are the keys that BenchContent writes into the JSON, so a field renamed
    // in one place must be renamed in the other.
    static void Describe(engine::Reflect<ContentBenchEnemy>& r) {
        r.Field("health", &ContentBenchEnemy::health);
        r.Field("speed", &ContentBenchEnemy::speed);
        r.Field("aim", &ContentBenchEnemy::aim);
        r.Field("gun", &ContentBenchEnemy::gun);
        r.Field("drops", &ContentBenchEnemy::drops);
    }
};

class ContentBenchProp : public engine::Behaviour {
    ENGINE_COMPONENT(ContentBenchProp, engine::Behaviour)
public:
    std::string label;
    engine::Color tint;
    // Filled from a "ref" to another prop's id, where the enemy's gun is given as a path to its
    // own child.
    engine::Ref<engine::SceneObject> next;
    static void Describe(engine::Reflect<ContentBenchProp>& r) {
        r.Field("label", &ContentBenchProp::label);
        r.Field("tint", &ContentBenchProp::tint);
        r.Field("next", &ContentBenchProp::next);
    }
};

}  // namespace

ENGINE_REGISTER(ContentBenchEnemy);
ENGINE_REGISTER(ContentBenchProp);

namespace {

namespace fs = std::filesystem;

constexpr const char* kLevel = "Templates/BenchLevel.template.json";

/// Writes the level: a root, 60 enemy instances of 3 objects each, and 119 props that
/// refer to one another: 300 objects in all. The asset root belongs to a world, so each
/// world the benchmark makes reads from here through UseIn.
class BenchContent {
public:
    // The process id keeps two bench processes apart. Within one process each BenchContent uses
    // the same folder, so only one may be alive at a time: the destructor of one would delete the
    // other's files.
    BenchContent() : dir_(fs::temp_directory_path() / ("peekshot-content-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "Templates");
        // Three objects per copy: the root, Gun and Hitbox. With 60 copies, 119 props and the
        // level's root that gives 180 + 119 + 1 = 300.
        engine::Json enemy = {
            {"name", "Enemy"},
            {"components", {{{"type", "ContentBenchEnemy"}, {"health", 5}, {"gun", {{"path", "Gun"}}}, {"drops", {1, 2}}}}},
            {"children", {{{"name", "Gun"}, {"position", {0.5, 0}}}, {{"name", "Hitbox"}}}}};
        Write("Templates/BenchEnemy.template.json", enemy);
        engine::Json children = engine::Json::array();
        // Each entry names the enemy's file instead of repeating its contents, and sets speed and
        // aim, which that file leaves out. Integer division lays the enemies out six to a row:
        // number 13 stands at column 1, row 2.
        for (int i = 0; i < 60; ++i)
            children.push_back({{"template", "Templates/BenchEnemy.template.json"},
                                {"name", "Enemy" + std::to_string(i)},
                                {"position", {i % 6, i / 6}},
                                {"set", {{"ContentBenchEnemy", {{"speed", 1.5}, {"aim", {0, -1, 0}}}}}}});
        // The props form a ring: p0 points to p1, and p118 wraps round to p0. All but the last
        // refer to a prop that comes later in the file, so a reference cannot be resolved at the
        // moment it is read.
        for (int i = 0; i < 119; ++i) {
            engine::Json prop = {{"name", "Prop" + std::to_string(i)},
                                 {"id", "p" + std::to_string(i)},
                                 {"position", {i * 0.25, -3}},
                                 {"rotation", i * 3}};
            prop["components"] = {{{"type", "ContentBenchProp"},
                                   {"label", "crate"},
                                   {"tint", {1, 0.5, 0.5, 1}},
                                   {"next", {{"ref", "p" + std::to_string((i + 1) % 119)}}}}};
            children.push_back(prop);
        }
        Write(kLevel, {{"name", "Level"}, {"children", children}});
    }
    ~BenchContent() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    /// Points `world`'s assets at the bench content.
    void UseIn(engine::World& world) const { world.System<engine::AssetStore>().SetRoot(dir_.string()); }

private:
    void Write(const std::string& path, const engine::Json& j) {
        // The temporary stream closes at the end of the statement, so the whole file is written
        // out before a load can open it.
        std::ofstream(dir_ / path) << engine::WriteJson(j);
    }
    fs::path dir_;
};

// Counts the object itself and everything below it, so a lone object gives 1.
int CountObjects(const engine::SceneObject& o) {
    int n = 1;
    for (const engine::Transform* c : o.transform().children()) n += CountObjects(c->object());
    return n;
}

void BM_ContentLoadLevelFromFile(benchmark::State& state) {
    BenchContent content;
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new world for each iteration starts with no stored template, so the load goes to the
        // files each time. Making and destroying the world stays outside the timing.
        auto world = std::make_unique<engine::World>();
        content.UseIn(*world);
        auto& lib = world->System<engine::ContentLibrary>();
        state.ResumeTiming();
        engine::SceneObject* level = lib.LoadTemplate(kLevel);
        benchmark::DoNotOptimize(level);
        state.PauseTiming();
        if (!level) {
            state.SkipWithError("the bench level did not load");
            // SkipWithError does not leave the loop by itself, hence the break.
            break;
        }
        // Counted before the reset, since the level belongs to the world and goes with it.
        objects = CountObjects(*level);
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_ContentLoadLevelFromFile)->Unit(benchmark::kMillisecond);

void BM_ContentInstantiateLevelFromCache(benchmark::State& state) {
    BenchContent content;
    // Declared after the content, so the world is destroyed before its asset folder is removed.
    engine::World world;
    content.UseIn(world);
    // Loaded once, before the loop, so the timing covers copying alone.
    engine::SceneObject* level = world.System<engine::ContentLibrary>().LoadTemplate(kLevel);
    if (!level) {
        state.SkipWithError("the bench level did not load");
        return;
    }
    for (auto _ : state) {
        engine::SceneObject& copy = Instantiate(world, *level);
        benchmark::DoNotOptimize(&copy);
        state.PauseTiming();
        world.Destroy(copy);
        // Carries out the destruction now, as no frame runs here to do it; otherwise copies would
        // pile up and later iterations would run in an ever larger world.
        world.ProcessDestruction();
        state.ResumeTiming();
    }
    // Counts the template, since by now the copies are gone.
    state.counters["objects"] = CountObjects(*level);
}
BENCHMARK(BM_ContentInstantiateLevelFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
