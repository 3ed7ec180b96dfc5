// Loading a shipped level. LevelLoad: the level loader's work in a started game scene (the
// template, the copy, the loadout forced on the gunman) and the frame after it (the level's
// objects start, the weapon is applied). GameSceneWithLevel: the whole game scene loaded with
// that level, up to the weapon's frame, as a level start or the next-level button does it.
// Cold: a fresh world, nothing read yet. Cached: the same world again, everything already read.
// Frames are not drawn. The argument is the level index.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "Flow/LevelLoader.h"
#include "Persistence/SaveManager.h"
#include "BenchMode.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShippedLevels = 5;

/// A world on the shipped content with the game scene loaded and started, its loader held
/// back, and level `level` chosen in a scratch save.
class SceneWithoutLevel {
public:
    explicit SceneWithoutLevel(int level) {
        std::random_device rd;
        dataDir_ = fs::temp_directory_path() / ("peekshot-levels-bench-" + std::to_string(rd()));
        fs::create_directories(dataDir_);
        world_ = std::make_unique<engine::World>();
        world_->SetFixedFrameTime(1.0f / 60.0f);
        world_->System<engine::Storage>().SetDataDir(dataDir_.string());
        UseShippedAssets(*world_);
        SaveData save;
        save.lastSelectedLevelId = level;
        SaveManager::Save(save);
        if (!world_->System<engine::SceneManager>().LoadNow(*world_, "Game_Scene")) return;
        loader_ = world_->FindFirstObjectByType<LevelLoader>();
        if (!loader_) return;
        loader_->SetEnabled(false);  // the bench runs it
        world_->Frame();             // the scene's own objects start
    }
    ~SceneWithoutLevel() {
        world_.reset();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    bool ok() const { return loader_ != nullptr; }
    engine::World& world() { return *world_; }
    std::string DataDir() const { return dataDir_.string(); }

    /// `world` reads the shipped content and draws only for screenshots (loading is measured,
    /// not drawing).
    static void UseShippedAssets(engine::World& world) {
        world.System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
        const std::string shipped = std::string(PEEKSHOT_SOURCE_DIR) + "/Assets";
        world.System<engine::AssetStore>().SetRoot(shipped);
        world.System<engine::AssetStore>().SetShippedRoot(shipped);
        engine::ContentLibrary::UseContentScenes(world);
    }

    /// What is measured: the loader's load and the frame that starts the level.
    void LoadLevel() {
        loader_->OnStart();
        world_->Frame();
    }
    /// Takes the level out again.
    void UnloadLevel() {
        if (engine::SceneObject* level = loader_->LoadedLevel()) world_->Destroy(*level);
        world_->ProcessDestruction();
    }

private:
    fs::path dataDir_;
    std::unique_ptr<engine::World> world_;
    LevelLoader* loader_ = nullptr;
};

void BM_LevelLoadCold(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<SceneWithoutLevel>(level);
        if (!scene->ok()) {
            state.SkipWithError("the game scene or its level loader did not load");
            break;
        }
        state.ResumeTiming();
        scene->LoadLevel();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoadCold)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::EveryLevel(b, kShippedLevels); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Iterations(10));

void BM_LevelLoadCached(benchmark::State& state) {
    SceneWithoutLevel scene(static_cast<int>(state.range(0)));
    if (!scene.ok()) {
        state.SkipWithError("the game scene or its level loader did not load");
        return;
    }
    scene.LoadLevel();  // reads everything once
    scene.UnloadLevel();
    for (auto _ : state) {
        scene.LoadLevel();
        state.PauseTiming();
        scene.UnloadLevel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoadCached)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::EveryLevel(b, kShippedLevels); })
    ->Unit(benchmark::kMillisecond);

/// The game scene with its level, loaded and run up to the weapon's frame.
void LoadGameSceneWithLevel(engine::World& world) {
    world.System<engine::SceneManager>().LoadNow(world, "Game_Scene");
    world.Frame();  // the loader loads the level, the character is applied
    world.Frame();  // the weapon
}

void BM_GameSceneWithLevelCold(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh world on a scratch save that names the level; nothing read yet.
        std::random_device rd;
        const fs::path dir = fs::temp_directory_path() / ("peekshot-levels-bench-" + std::to_string(rd()));
        fs::create_directories(dir);
        auto world = std::make_unique<engine::World>();
        world->SetFixedFrameTime(1.0f / 60.0f);
        world->System<engine::Storage>().SetDataDir(dir.string());
        SceneWithoutLevel::UseShippedAssets(*world);
        SaveData save;
        save.lastSelectedLevelId = level;
        SaveManager::Save(save);
        state.ResumeTiming();
        LoadGameSceneWithLevel(*world);
        state.PauseTiming();
        const LevelLoader* loader = world->FindFirstObjectByType<LevelLoader>();
        const bool loaded = loader && loader->LoadedLevel();
        world.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (!loaded) {
            state.SkipWithError("no level loaded");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameSceneWithLevelCold)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::EveryLevel(b, kShippedLevels); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Iterations(10));

void BM_GameSceneWithLevelCached(benchmark::State& state) {
    SceneWithoutLevel scene(static_cast<int>(state.range(0)));
    if (!scene.ok()) {
        state.SkipWithError("the game scene or its level loader did not load");
        return;
    }
    engine::World& world = scene.world();
    LoadGameSceneWithLevel(world);  // reads everything once
    for (auto _ : state) LoadGameSceneWithLevel(world);
    if (!world.FindFirstObjectByType<LevelLoader>()->LoadedLevel()) state.SkipWithError("no level loaded");
}
BENCHMARK(BM_GameSceneWithLevelCached)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::EveryLevel(b, kShippedLevels); })
    ->Unit(benchmark::kMillisecond);

}  // namespace
