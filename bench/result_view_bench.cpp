// Drawn frames of the game scene where a phone feels them: the clear and the fail view over
// the frozen level, and the whole of level 40 played by the autoplay player, every frame
// drawn by the software renderer at the phone's sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Autoplay/AutoplayPlayer.h"
#include "BenchMode.h"
#include "BenchGame.h"
#include "Flow/Game_Manager.h"
#include "Flow/Reward_Gold_Animation.h"
#include "Persistence/SaveManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"

namespace bench {
size_t AllocationCount();
}  // namespace bench

namespace {

using namespace engine;
namespace fs = std::filesystem;

// The game scene on a stored level, with its saves in a scratch folder of its own.
class GameScene {
public:
    // `save`: the save the level starts from (a new one naming `level` when none).
    GameScene(int level, int width, int height, std::optional<SaveData> save = std::nullopt) {
        dataDir_ = bench::ScratchDataDir("view");
        world_ = bench::GameWorld(dataDir_);
        World& w = *world_;
        w.random().Seed(1);
        w.System<RenderSystem>().SetScreenSize(width, height);
        if (!save) save = SaveData{};
        save->lastSelectedLevelId = level;
        save->campaignCompleteSeen = true;
        SaveManager::Save(*save);
        loaded_ = w.System<SceneManager>().LoadNow(w, "Game_Scene");
    }
    ~GameScene() {
        world_.reset();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    bool loaded() const { return loaded_; }
    World& world() { return *world_; }
    RenderSystem& render() { return world_->System<RenderSystem>(); }

private:
    fs::path dataDir_;
    std::unique_ptr<World> world_;
    bool loaded_ = false;
};

// ---- the result views ---------------------------------------------------------------------
//
// Level 6 won (or lost) at once; the view comes up after the slow motion, the clear's reward
// counts up and is paid. Then whole frames (World::Frame, drawn every frame) with the view
// open over the frozen level: what the player sees for as long as he reads it.
void ResultViewFrames(benchmark::State& state, bool clear) {
    Log::SetEchoToStderr(false);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    GameScene scene(5, width, height);
    if (!scene.loaded()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    World& w = scene.world();
    for (int f = 0; f < 2; ++f) w.Frame();
    Game_Manager* gm = Game_Manager::Instance();
    if (!gm) {
        state.SkipWithError("no Game_Manager in the game scene");
        return;
    }
    clear ? gm->GameClear() : gm->GameFailed();
    // The slow motion (1 s), the view, the half second before the count-up, the count-up.
    for (int f = 0; f < 60 * 5; ++f) w.Frame();
    const Ref<SceneObject>& view = clear ? gm->missionCompleteView : gm->missionFailedView;
    if (!view || !view->activeInHierarchy()) {
        state.SkipWithError("the result view did not come up");
        return;
    }
    if (clear) {
        const auto* reward = view->GetComponentInChildren<Reward_Gold_Animation>();
        if (!reward || !reward->hasGivenGold) {
            state.SkipWithError("the clear's reward was not paid");
            return;
        }
    }
    RenderSystem& rs = scene.render();
    rs.SetDrawMode(RenderSystem::DrawMode::EveryFrame);
    w.Frame();  // textures and text images uploaded once, as in play
    w.Frame();
    const size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) w.Frame();
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocsBefore) /
                                     static_cast<double>(std::max<int64_t>(1, state.iterations()));
    if (const char* dir = std::getenv("PEEKSHOT_BENCH_SHOT_DIR"))
        rs.CaptureScreenshot(std::string(dir) + "/" + (clear ? "clear" : "fail") + "_view_" + std::to_string(width) + "x" +
                                 std::to_string(height) + ".png",
                             1.0f);
}

void BM_ClearViewFrame(benchmark::State& state) { ResultViewFrames(state, true); }
BENCHMARK(BM_ClearViewFrame)->Args({1080, 1920})->Args({1440, 2560})->Unit(benchmark::kMillisecond);

void BM_FailViewFrame(benchmark::State& state) { ResultViewFrames(state, false); }
BENCHMARK(BM_FailViewFrame)->Args({1080, 1920})->Args({1440, 2560})->Unit(benchmark::kMillisecond);

// ---- level 40, every frame drawn ----------------------------------------------------------
//
// The busiest level (index 39) played by the autoplay player with seed 1, from the save of a
// player who owns the whole shop, from its first frame
// to its result (the clear view and the reward paid), every frame drawn, each whole frame
// timed on its own. The counters are the frames' median, 99th percentile and longest, in
// milliseconds, and how many took longer than a 60 Hz screen's 16.7 ms. The first frame is
// the one that uploads the level's textures; `first_ms` is it alone, and the others leave it
// out; `worst_frame` says which frame was the longest. With PEEKSHOT_BENCH_SLOW_FRAMES set,
// every frame over 16.7 ms is named on stderr. A quick run plays only the first two seconds.
void BM_Level40AutoplayDrawn(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int maxFrames = bench::Quick() ? 120 : 60 * 300;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(maxFrames));
    double first = 0, worst = 0;
    int worstFrame = 0;
    bool finished = false;
    for (auto _ : state) {
        state.PauseTiming();
        ms.clear();
        // Played with the loadout a player brings to the last level, as the level is tuned.
        auto scene = std::make_unique<GameScene>(39, width, height, bench::ShopOwnerSave(39));
        if (!scene->loaded()) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        World& w = scene->world();
        AutoplayPlayer& bot = w.System<AutoplayPlayer>();
        scene->render().SetDrawMode(RenderSystem::DrawMode::EveryFrame);
        state.ResumeTiming();
        for (int f = 0; f < maxFrames && !bot.done(); ++f) {
            const auto start = std::chrono::steady_clock::now();
            w.Frame();
            const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (f == 0) {
                first = took;
                continue;
            }
            ms.push_back(took);
            if (took > worst) {
                worst = took;
                worstFrame = f;
            }
            if (std::getenv("PEEKSHOT_BENCH_SLOW_FRAMES") && took > 1000.0 / 60.0)
                std::fprintf(stderr, "frame %d took %.1f ms\n", f, took);
        }
        finished = bot.done();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    if (ms.empty()) return;
    if (!finished && !bench::Quick()) state.SkipWithError("the level was not over in five minutes of play");
    const size_t over = static_cast<size_t>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60.0; }));
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    state.counters["frames"] = static_cast<double>(ms.size() + 1);
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = ms.back();
    state.counters["worst_frame"] = worstFrame;
    state.counters["first_ms"] = first;
    state.counters["over_16.7ms"] = static_cast<double>(over);
}
BENCHMARK(BM_Level40AutoplayDrawn)->Args({1440, 2560})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
