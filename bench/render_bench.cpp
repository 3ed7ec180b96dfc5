// One rendered frame of a busy level in the software renderer at the phone's full
// 1080x1920: 500 sprites (the UI part of the frame is measured with the UI toolkit).
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/SpriteRenderer.h"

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

}  // namespace
