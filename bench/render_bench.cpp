// Frames drawn by the software renderer. First 500 sprites at the phone's full 1080x1920
// (the UI part of the frame is measured with the UI toolkit), and the same upright picture
// drawn by SDL alone; then tearing down a world of sprites; then a busy frame of the busiest
// shipped level, the whole game scene with its HUD, at 1080x1920 and 540x960.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Autoplay/AutoplayPlayer.h"
#include "Flow/Game_Manager.h"
#include "Persistence/SaveManager.h"
#include "BenchGame.h"
#include "BenchMode.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/SpriteRenderer.h"

namespace bench {
size_t AllocationCount();
}  // namespace bench

namespace {

using namespace engine;

struct BenchScene {
    World world;
    std::vector<std::shared_ptr<Sprite>> sprites;

    explicit BenchScene(int count, bool turnedAndFaded = true) {
        world.SetFixedFrameTime(1.0f / 60.0f);
        world.System<RenderSystem>().SetScreenSize(1080, 1920);
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().orthographicSize = 9.6f;  // 100 px per unit
        // A handful of textures, as a level has: walls, crates, characters, bullets.
        for (int i = 0; i < 8; ++i)
            sprites.push_back(Sprite::CreateSolid(64 + 16 * i, 64 + 8 * i, Color(0.2f + 0.1f * i, 0.5f, 0.8f, 1)));
        for (int i = 0; i < count; ++i) {
            SceneObject& o = world.CreateObject("S" + std::to_string(i));
            const float x = static_cast<float>((i * 37) % 100) / 100.0f * 10.0f - 5.0f;
            const float y = static_cast<float>((i * 61) % 100) / 100.0f * 18.0f - 9.0f;
            o.transform().SetPosition({x, y, 0});
            if (turnedAndFaded && i % 4 == 0) o.transform().SetRotation(Quaternion::FromZAngle(static_cast<float>(i % 360)));
            SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
            sr.sprite = sprites[static_cast<size_t>(i) % sprites.size()];
            sr.sortingOrder = i % 5;
            sr.color = Color(1, 1, 1, turnedAndFaded && i % 3 == 0 ? 0.7f : 1.0f);
        }
    }
};

void BM_Frame500Sprites1080x1920(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)));
    scene.world.Frame();  // textures uploaded once, as in play
    for (auto _ : state) {
        scene.world.Frame();
        benchmark::DoNotOptimize(scene.world.System<RenderSystem>().framesRendered());
    }
    state.counters["draw_calls"] = scene.world.System<RenderSystem>().target().geometryCalls();
}
BENCHMARK(BM_Frame500Sprites1080x1920)->Arg(500)->Unit(benchmark::kMillisecond);

// The same frame with every sprite upright and opaque: the software renderer's fast path.
void BM_Frame500UprightSprites1080x1920(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), false);
    scene.world.Frame();
    for (auto _ : state) scene.world.Frame();
    state.counters["draw_calls"] = scene.world.System<RenderSystem>().target().geometryCalls();
}
BENCHMARK(BM_Frame500UprightSprites1080x1920)->Arg(500)->Unit(benchmark::kMillisecond);

// What SDL alone takes for the same picture: the upright frame's clear and 500 opaque
// copies of the same textures to the same whole-pixel rectangles, in the same order, through
// a software renderer of its own. The engine's upright frame should cost little more.
void BM_Frame500UprightSpritesRawSdl1080x1920(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        if (screen) SDL_FreeSurface(screen);
        return;
    }
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Point> sizes;
    for (int i = 0; i < 8; ++i) {
        const int w = 64 + 16 * i, h = 64 + 8 * i;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, static_cast<Uint8>(51 + 25 * i), 128, 204, 255));
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_FreeSurface(s);
        textures.push_back(t);
        sizes.push_back({w, h});
    }
    // BenchScene's sprites: 100 pixels a unit about the screen's middle, centred on their
    // object, drawn by sorting order, then as made.
    struct Copy {
        int order, index;
        SDL_Rect to;
    };
    std::vector<Copy> copies;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % 100) / 100.0f * 10.0f - 5.0f;
        const float y = static_cast<float>((i * 61) % 100) / 100.0f * 18.0f - 9.0f;
        const SDL_Point size = sizes[static_cast<size_t>(i) % sizes.size()];
        const int left = static_cast<int>(std::lround(540.0f + x * 100.0f - static_cast<float>(size.x) / 2));
        const int top = static_cast<int>(std::lround(960.0f - y * 100.0f - static_cast<float>(size.y) / 2));
        copies.push_back({i % 5, i, {left, top, size.x, size.y}});
    }
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.order < b.order; });
    auto frame = [&] {
        SDL_SetRenderDrawColor(renderer, 49, 77, 121, 255);
        SDL_RenderClear(renderer);
        for (const Copy& c : copies) SDL_RenderCopy(renderer, textures[static_cast<size_t>(c.index) % textures.size()], nullptr, &c.to);
        SDL_RenderFlush(renderer);
    };
    frame();
    for (auto _ : state) frame();
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_Frame500UprightSpritesRawSdl1080x1920)->Arg(500)->Unit(benchmark::kMillisecond);

// Tearing down a world of N sprites (a level with its pools, then the scene going): each
// renderer leaves the render system's list as its object goes, which must stay constant
// time for the whole teardown to grow with N, not N squared.
void BM_TearDownSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto sprite = Sprite::CreateSolid(32, 32, Color::white());
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < count; ++i) world->CreateObject("S").AddComponent<SpriteRenderer>().sprite = sprite;
        state.ResumeTiming();
        world.reset();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TearDownSprites)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity();

// ---- a busy frame of the busiest shipped level ------------------------------------------
//
// Level 40 (index 39: ten enemies, two attacking at once, the toughest, two squad members,
// two panes) in the game scene, played by the autoplay player with seed 1 and no drawing for
// kBusyFrame frames: by then enemies are out and firing, shots fly, muzzle flashes and hit
// sparks show, a pane is broken and the HUD counts. Then, at the screen size of the argument:
//   BusyFrameDrawOnly:  the render step alone (RenderSystem::Render) on that frozen frame:
//                       world sprites, lines, trails, the HUD canvas, the overlay.
//   BusyFrameWhole:     whole frames (World::Frame: simulation and drawing) for the next
//                       kWholeFrames frames of play; time per frame.
//   BusyFrameNoDraw:    the same frames without drawing, so the draw share is the difference.
// With PEEKSHOT_BENCH_SHOT_DIR set, the frozen frame is also written there as a PNG.
namespace busy {

namespace fs = std::filesystem;

constexpr int kBusiestLevel = 39;
constexpr int kBusyFrame = 600;
constexpr int kWholeFrames = 60;

class BusyLevel {
public:
    BusyLevel(int width, int height) {
        dataDir_ = bench::ScratchDataDir("busy");
        world_ = bench::GameWorld(dataDir_);
        World& w = *world_;
        w.random().Seed(1);
        w.System<RenderSystem>().SetScreenSize(width, height);
        SaveData save;
        save.lastSelectedLevelId = kBusiestLevel;
        SaveManager::Save(save);
        if (!w.System<SceneManager>().LoadNow(w, "Game_Scene")) return;
        AutoplayPlayer& bot = w.System<AutoplayPlayer>();
        for (int f = 0; f < kBusyFrame && !bot.done(); ++f) w.Frame();
        ok_ = !bot.done() && Game_Manager::Instance() && Game_Manager::Instance()->CurrentState() == GameState::Playing;
    }
    ~BusyLevel() {
        world_.reset();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    bool ok() const { return ok_; }
    World& world() { return *world_; }
    RenderSystem& render() { return world_->System<RenderSystem>(); }

private:
    fs::path dataDir_;
    std::unique_ptr<World> world_;
    bool ok_ = false;
};

// What the frame holds: the world's renderers by kind and the UI's graphics, drawn ones only.
void CountDrawn(World& w, benchmark::State& state) {
    int sprites = 0, lines = 0, trails = 0, ui = 0;
    for (Renderer* r : w.FindObjectsByType<Renderer>()) {
        if (!r->IsActiveAndEnabled()) continue;
        sprites += dynamic_cast<SpriteRenderer*>(r) != nullptr;
        lines += dynamic_cast<LineRenderer*>(r) != nullptr;
        trails += dynamic_cast<TrailRenderer*>(r) != nullptr;
    }
    for (Graphic* g : w.FindObjectsByType<Graphic>()) ui += g->IsActiveAndEnabled();
    state.counters["sprites"] = sprites;
    state.counters["lines"] = lines;
    state.counters["trails"] = trails;
    state.counters["ui_graphics"] = ui;
}

void BM_BusyFrameDrawOnly(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    BusyLevel level(width, height);
    if (!level.ok()) {
        state.SkipWithError("level 40 did not load, or its fight was over before the busy frame");
        return;
    }
    RenderSystem& rs = level.render();
    rs.SetDrawMode(RenderSystem::DrawMode::EveryFrame);
    rs.Render();  // textures and text images uploaded once, as in play
    rs.Render();  // and every scratch list at its size
    const size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) rs.Render();
    // Our own heap allocations per steady drawn frame (SDL's own mallocs are not counted).
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocsBefore) /
                                     static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = rs.target().geometryCalls();
    CountDrawn(level.world(), state);
    if (const char* dir = std::getenv("PEEKSHOT_BENCH_SHOT_DIR"))
        rs.CaptureScreenshot(std::string(dir) + "/busy_frame_" + std::to_string(width) + "x" + std::to_string(height) + ".png", 1.0f);
}
BENCHMARK(BM_BusyFrameDrawOnly)->Args({1080, 1920})->Args({1440, 2560})->Args({540, 960})->Unit(benchmark::kMillisecond);

void BusyFrames(benchmark::State& state, bool draw) {
    Log::SetEchoToStderr(false);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<BusyLevel>(width, height);
        if (!level->ok()) {
            state.SkipWithError("level 40 did not load, or its fight was over before the busy frame");
            break;
        }
        if (draw) {
            level->render().SetDrawMode(RenderSystem::DrawMode::EveryFrame);
            level->render().Render();  // uploads outside the timing
        }
        state.ResumeTiming();
        for (int f = 0; f < kWholeFrames; ++f) level->world().Frame();
        frames += kWholeFrames;
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    // Seconds per frame of the timed frames ("17m" is 17 ms).
    state.counters["s/frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BusyFrameWhole(benchmark::State& state) { BusyFrames(state, true); }
BENCHMARK(BM_BusyFrameWhole)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));

void BM_BusyFrameNoDraw(benchmark::State& state) { BusyFrames(state, false); }
BENCHMARK(BM_BusyFrameNoDraw)->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));

}  // namespace busy

}  // namespace
