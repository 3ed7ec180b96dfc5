// A whole level played by the autoplay player, headless and without drawing, as fast as the
// engine goes: the game scene on the test level (Level_Test in the loader's place of level 0), from the first frame through the tutorial,
// the title and the fight until the clear view has paid the reward. Reports simulated
// seconds per real second (frames × 1/60 s over wall time) and heap allocations per frame in
// steady play (from the fight's first seconds until the level is won).
//
// Saves go to /dev/shm when there is one, so the disk's flush time does not count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "AutoplayPlayer.h"
#include "Game_Manager.h"
#include "LevelLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace bench {
size_t AllocationCount();
}  // namespace bench

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
// Steady play starts this many frames after the level opened (tutorial, title, first walks).
constexpr int64_t kWarmFrames = 600;

// One level run's world: the game's assets, a scratch data directory, recorded sound.
struct LevelRun {
    explicit LevelRun(uint64_t seed) {
        // The saves a level makes (gold at each kill, the clear, the reward) go to memory where
        // there is a memory file system: the disk's flush time is the disk's, not the engine's.
        std::random_device rd;
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dataDir = base / ("peekshot-bench-" + std::to_string(rd()));
        fs::create_directories(dataDir);
        world = std::make_unique<World>();
        world->SetFixedFrameTime(kFrame);
        world->System<Storage>().SetDataDir(dataDir.string());
        const std::string shipped = std::string(PEEKSHOT_SOURCE_DIR) + "/Assets";
        world->System<AssetStore>().SetRoot(shipped);
        world->System<AssetStore>().SetShippedRoot(shipped);
        ContentLibrary::UseContentScenes(*world);
        world->random().Seed(seed);
        world->System<AudioSystem>().UseRecordingBackend(true);
        world->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    }
    ~LevelRun() {
        world.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // The game scene, with the test level in the level loader's place of level 0.
    bool Load() {
        if (!world->System<SceneManager>().LoadNow(*world, "Game_Scene")) return false;
        LevelLoader* loader = world->FindFirstObjectByType<LevelLoader>();
        SceneObject* level = world->System<ContentLibrary>().LoadTemplate("Templates/Levels/Level_Test.template.json");
        if (!loader || loader->levelPrefabs.empty() || !level) return false;
        loader->levelPrefabs[0] = level;
        return true;
    }

    fs::path dataDir;
    std::unique_ptr<World> world;
};

void BM_AutoplayLevel(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    int64_t frames = 0, steadyFrames = 0;
    size_t steadyAllocs = 0;
    int cleared = 0, runs = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<LevelRun>(seed++);
        if (!run->Load()) {
            state.SkipWithError("the game scene or the test level did not load");
            break;
        }
        AutoplayPlayer& bot = run->world->System<AutoplayPlayer>();
        state.ResumeTiming();

        int64_t f = 0;
        size_t mark = 0;
        bool steady = false;
        while (!bot.done() && f < 60 * 600) {
            // Steady play: warm, and still fighting.
            const Game_Manager* gm = Game_Manager::Instance();
            const bool fighting = f >= kWarmFrames && gm && gm->CurrentState() == GameState::Playing;
            if (fighting && !steady) mark = bench::AllocationCount();
            if (!fighting && steady) steadyAllocs += bench::AllocationCount() - mark;
            steady = fighting;
            run->world->Frame();
            ++f;
            if (steady) ++steadyFrames;
        }
        if (steady) steadyAllocs += bench::AllocationCount() - mark;
        frames += f;
        ++runs;
        cleared += !bot.reports().empty() && bot.reports().front().result == AutoplayPlayer::Result::Cleared;

        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    state.counters["frames/run"] = static_cast<double>(frames) / std::max(runs, 1);
    state.counters["allocs/frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0;
    state.counters["cleared"] = static_cast<double>(cleared) / std::max(runs, 1);
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
