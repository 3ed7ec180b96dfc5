// A whole level played by the autoplay player, headless and without drawing, as fast as the
// engine goes, from the game scene's first frame through the intro and the fight until the clear
// view has paid the reward (or the level is lost). Reports simulated seconds per real second
// (frames × 1/60 s over wall time), heap allocations per frame in steady play (from the fight's
// first seconds until the level is over), the same over the quiet frames of steady play (those
// that make and destroy no object) and the share of runs cleared.
//   AutoplayLevel: the test level (Level_Test in the loader's place of level 0) from a new save,
//     tutorial included; a new seed each run.
//   AutoplayLevelBusiest: the busiest shipped level, Level_40 (ten enemies, three or four of them
//     attacking at once, two squad members, two panes of glass), from the save a player holds who
//     cleared every level before it and bought the whole shop (the toughest character, the
//     dearest gun he holds to fire), as the run over every level sets it up; seed 1, so its
//     frames are the ones that run prints for level 40.
// Both also report the first frame on its own (the level's template and art load in it, start-up
// work that the launch figures measure) and the rate of the frames after it.
//
// Saves go to /dev/shm when there is one, so the disk's flush time does not count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Autoplay/AutoplayPlayer.h"
#include "Flow/Game_Manager.h"
#include "Flow/LevelLoader.h"
#include "Persistence/SaveManager.h"
#include "BenchMode.h"
#include "BenchGame.h"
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
// The busiest shipped level, 0-based.
constexpr int kBusiestLevel = 39;

// The art, sounds and data one run read, handed to the next run's world so that each run
// after the first starts without reading and rasterising them again.
using WarmAssets = std::vector<std::pair<std::string, std::shared_ptr<Asset>>>;

// One level run's world: the game's assets, a scratch data directory, recorded sound.
struct LevelRun {
    LevelRun(uint64_t seed, const std::optional<SaveData>& save, const WarmAssets& warm) {
        // The saves a level makes (gold at each kill, the clear, the reward) go to memory where
        // there is a memory file system: the disk's flush time is the disk's, not the engine's.
        dataDir = bench::ScratchDataDir("autoplay");
        world = bench::GameWorld(dataDir);
        for (const auto& [path, asset] : warm) world->System<AssetStore>().Put(path, asset);
        world->random().Seed(seed);
        if (save) SaveManager::Save(*save);
    }
    ~LevelRun() {
        world.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // The game scene with the save's level.
    bool Load() { return world->System<SceneManager>().LoadNow(*world, "Game_Scene"); }

    // The game scene, with the test level in the level loader's place of level 0.
    bool LoadTestLevel() {
        if (!Load()) return false;
        LevelLoader* loader = world->FindFirstObjectByType<LevelLoader>();
        SceneObject* level = world->System<ContentLibrary>().LoadTemplate("Templates/Levels/Level_Test.template.json");
        if (!loader || loader->levelPrefabs.empty() || !level) return false;
        loader->levelPrefabs[0] = level;
        return true;
    }

    fs::path dataDir;
    std::unique_ptr<World> world;
};

// Plays whole levels, one run per iteration: `busiest` picks the level and its save (above).
void PlayLevels(benchmark::State& state, bool busiest) {
    Log::SetEchoToStderr(false);
    int64_t frames = 0, steadyFrames = 0, quietFrames = 0;
    size_t steadyAllocs = 0, quietAllocs = 0;
    int cleared = 0, runs = 0;
    int64_t reportedFrames = 0;
    double playSeconds = 0, firstFrameSeconds = 0;  // wall time of the frames after the first, of the first
    uint64_t seed = 1;
    const std::optional<SaveData> save = busiest ? std::optional<SaveData>(bench::ShopOwnerSave(kBusiestLevel)) : std::nullopt;
    // Kept from one call of the benchmark to the next (the library calls it several times
    // while it finds its iteration count), so only the very first run reads the art.
    static WarmAssets warmTest, warmBusiest;
    WarmAssets& warm = busiest ? warmBusiest : warmTest;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<LevelRun>(busiest ? 1 : seed++, save, warm);
        if (!(busiest ? run->Load() : run->LoadTestLevel())) {
            state.SkipWithError("the game scene or its level did not load");
            break;
        }
        AutoplayPlayer& bot = run->world->System<AutoplayPlayer>();
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        const Clock::time_point started = Clock::now();
        Clock::time_point afterFirst = started;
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
            const size_t objectsBefore = run->world->ObjectCount();
            const size_t allocsBefore = bench::AllocationCount();
            run->world->Frame();
            if (f == 0) afterFirst = Clock::now();
            ++f;
            if (steady) ++steadyFrames;
            // A quiet frame makes and destroys no object.
            if (steady && run->world->ObjectCount() == objectsBefore) {
                ++quietFrames;
                quietAllocs += bench::AllocationCount() - allocsBefore;
            }
        }
        if (steady) steadyAllocs += bench::AllocationCount() - mark;
        const Clock::time_point ended = Clock::now();
        firstFrameSeconds += std::chrono::duration<double>(afterFirst - started).count();
        playSeconds += std::chrono::duration<double>(ended - afterFirst).count();
        frames += f;
        ++runs;
        if (!bot.reports().empty()) {
            cleared += bot.reports().front().result == AutoplayPlayer::Result::Cleared;
            reportedFrames += bot.reports().front().frames;
        }

        state.PauseTiming();
        // What the run read, the level's own art included (the level loads in its first frame).
        if (const auto& kept = run->world->System<AssetStore>().kept(); kept.size() > warm.size()) {
            warm.clear();
            for (const auto& [path, asset] : kept)
                if (asset) warm.emplace_back(path, asset);
        }
        run.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    // Without the first frame: the rate of play once the level is up.
    state.counters["play_sim_s_per_s"] =
        playSeconds > 0 ? static_cast<double>(frames - runs) * kFrame / playSeconds : 0;
    state.counters["first_frame_ms"] = runs ? firstFrameSeconds * 1000 / runs : 0;
    state.counters["frames/run"] = static_cast<double>(frames) / std::max(runs, 1);
    // The frames the player's report gives (until won or lost; the clear view comes after).
    state.counters["won_at"] = static_cast<double>(reportedFrames) / std::max(runs, 1);
    state.counters["allocs/frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0;
    // The same over the steady frames that made and destroyed no object: what the engine's
    // own frame costs the heap (objects themselves live on it).
    state.counters["allocs/quiet_frame"] = quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
    state.counters["quiet_share"] = steadyFrames ? static_cast<double>(quietFrames) / static_cast<double>(steadyFrames) : 0;
    state.counters["cleared"] = static_cast<double>(cleared) / std::max(runs, 1);
}

void BM_AutoplayLevel(benchmark::State& state) { PlayLevels(state, false); }
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(3));

void BM_AutoplayLevelBusiest(benchmark::State& state) { PlayLevels(state, true); }
BENCHMARK(BM_AutoplayLevelBusiest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(3));

}  // namespace
