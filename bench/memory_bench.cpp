// Memory over many level runs. LevelCyclesMemory: one world plays the game scene with every
// shipped level in turn, as a long session does (each level start loads the game scene again),
// drawing a few frames of each at 540x960 so every sprite is rasterised and uploaded to the
// renderer, and goes round the whole list three times. After each round it reads the
// process's resident memory and the heap in use. The first round pays once for each theme's
// background (its picture, kept by the asset cache, and the renderer's texture of it); a
// later round shows nothing new, so its growth is what a long session would leak per round.
// Counters (MB): rss_start and heap_start before the first level, heap_first_level after it,
// rss_N and heap_N after round N, heap_growth_2 and heap_growth_3 the heap a later round added
// to the one before, heap_per_theme what each theme after the first added in the first round;
// backgrounds_kept is how many theme backgrounds the asset cache holds at the end.
// Quick runs (PEEKSHOT_BENCH_QUICK) go round the first and the last level only.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Flow/LevelLoader.h"
#include "Persistence/SaveManager.h"
#include "BenchGame.h"
#include "BenchMode.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;
constexpr int kFramesPerLevel = 3;  // the level starts, its weapon is applied, one more drawn
constexpr double kMB = 1024.0 * 1024.0;

/// Resident memory of this process, from /proc/self/statm.
double ResidentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMB;
}

/// Bytes handed out by malloc and not yet freed (small blocks and mapped large ones).
double HeapInUseMB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / kMB;
}

int BackgroundsKept(engine::World& world) {
    int n = 0;
    for (const auto& [path, asset] : world.System<engine::AssetStore>().kept())
        n += asset && path.rfind("Sprites/Backgrounds/", 0) == 0 && path.ends_with(".svg");
    return n;
}

void BM_LevelCyclesMemory(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const fs::path dataDir = bench::ScratchDataDir("memory");
    for (auto _ : state) {
        auto world = bench::GameWorld(dataDir);
        engine::World& w = *world;
        w.System<engine::RenderSystem>().SetScreenSize(540, 960);
        w.System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::EveryFrame);

        std::vector<int> levels;
        const int count = LevelLoader::kDefaultLevelCount;
        if (bench::Quick()) levels = {0, count - 1};
        else
            for (int i = 0; i < count; ++i) levels.push_back(i);

        state.counters["rss_start"] = ResidentMB();
        state.counters["heap_start"] = HeapInUseMB();
        double heapBefore = 0, firstLevelHeap = 0;
        for (int round = 1; round <= kRounds; ++round) {
            for (int level : levels) {
                SaveData save;
                save.lastSelectedLevelId = level;
                SaveManager::Save(save);
                if (!w.System<engine::SceneManager>().LoadNow(w, "Game_Scene")) {
                    state.SkipWithError("the game scene did not load");
                    return;
                }
                for (int f = 0; f < kFramesPerLevel; ++f) w.Frame();
                const LevelLoader* loader = w.FindFirstObjectByType<LevelLoader>();
                if (!loader || !loader->LoadedLevel()) {
                    state.SkipWithError(("level " + std::to_string(level) + " did not load").c_str());
                    return;
                }
                if (round == 1 && level == levels.front()) firstLevelHeap = HeapInUseMB();
            }
            const double heap = HeapInUseMB();
            const std::string n = std::to_string(round);
            state.counters["rss_" + n] = ResidentMB();
            state.counters["heap_" + n] = heap;
            if (round > 1) state.counters["heap_growth_" + n] = heap - heapBefore;
            heapBefore = heap;
        }
        const int backgrounds = BackgroundsKept(w);
        state.counters["backgrounds_kept"] = backgrounds;
        state.counters["heap_first_level"] = firstLevelHeap;
        // What each theme after the first added in the first round, on average.
        if (backgrounds > 1) state.counters["heap_per_theme"] = (state.counters["heap_1"] - firstLevelHeap) / (backgrounds - 1);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
BENCHMARK(BM_LevelCyclesMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
