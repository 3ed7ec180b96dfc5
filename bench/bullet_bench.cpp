// A firefight's frame: 200 player bullets in flight through a level-sized scene of props
// and targets. Each frame every bullet casts its ray over its travel, trails sample their
// heads, bullets that hit go home and show a pooled hit effect, and the shooters fire new
// ones to keep 200 out. Reports the frame per bullet and allocations per frame (0 once
// warm is the aim).
#include <benchmark/benchmark.h>

#include <vector>

#include "Pool/AutoDisable.h"
#include "Projectiles/Bullet_Player.h"
#include "Pool/ObjectPool.h"
#include "Pool/Poolable.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

// The allocation count kept by the replaced operator new in core_bench.cpp.
namespace bench {
size_t AllocationCount();
}  // namespace bench

namespace {

constexpr int kInFlight = 200;
constexpr int kEnemyLayer = 9;
constexpr int kHitBoxLayer = 11;

SceneObject& Prop(World& world, const char* tag, int layer, Vector2 at, Vector2 size) {
    SceneObject& o = world.CreateObject(tag);
    o.SetTag(tag);
    o.SetLayer(layer);
    o.transform().SetPosition({at.x, at.y, 0});
    o.AddComponent<BoxCollider2D>().SetSize(size);
    o.AddComponent<SpriteRenderer>();
    return o;
}

struct Firefight {
    World world;
    std::vector<SceneObject*> bullets;
    int fired = 0;

    Firefight() {
        Log::SetEchoToStderr(false);
        world.SetFixedFrameTime(1.0f / 60.0f);
        // As in a headless run: trails sample, nothing is rasterised.
        world.System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        Random::InitState(7);

        // The level: a background's worth of cover and crates, and a line of targets.
        for (int i = 0; i < 12; ++i)
            Prop(world, "HitBox", kHitBoxLayer, {-4.5f + 0.8f * static_cast<float>(i), (i % 3) * 1.5f}, {0.9f, 0.9f});
        for (int i = 0; i < 8; ++i)
            Prop(world, "Enemy", kEnemyLayer, {-4 + 1.1f * static_cast<float>(i), 6.5f}, {0.7f, 1.75f});
        for (int i = 0; i < 20; ++i)
            Prop(world, "Untagged", 0, {-5 + 0.5f * static_cast<float>(i), -8.5f}, {0.4f, 0.4f});  // floor decor, not in the masks

        SceneObject& bullet = world.CreateTemplate("Bullet");
        bullet.SetLayer(10);
        auto& b = bullet.AddComponent<Bullet_Player>();
        b.speed = 18;
        b.hitMask = LayerMask::Bit(kEnemyLayer) | LayerMask::Bit(kHitBoxLayer);
        b.effectHitHumanTag = "HitHuman";
        b.effectHitObjectTag = "HitObject";
        bullet.AddComponent<SpriteRenderer>();
        bullet.AddComponent<TrailRenderer>().time = 0.12f;
        bullet.AddComponent<BoxCollider2D>().SetSize({0.1f, 0.34f});
        bullet.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        bullet.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
        bullet.SetActive(false);

        auto effect = [&](const char* name) -> SceneObject& {
            SceneObject& e = world.CreateTemplate(name);
            e.AddComponent<SpriteRenderer>();
            e.AddComponent<AutoDisable>().lifeTime = 0.2f;
            e.AddComponent<Poolable>().autoReturnOnDisable = true;
            e.SetActive(false);
            return e;
        };
        SceneObject& po = world.CreateTemplate("Pool");
        po.AddComponent<ObjectPool>().pools = {{"Bullet", Ref<SceneObject>(bullet), kInFlight + 40},
                                               {"HitHuman", Ref<SceneObject>(effect("HitHuman")), 120},
                                               {"HitObject", Ref<SceneObject>(effect("HitObject")), 120}};
        SceneObject& pool = Instantiate(po);
        for (Transform* c : pool.transform().children())
            if (c->object().GetComponent<Bullet_Player>()) bullets.push_back(&c->object());
    }

    // The shooters along the bottom keep 200 bullets out, each aimed somewhere up the field.
    void TopUp() {
        int out = 0;
        for (const SceneObject* b : bullets) out += b->activeSelf();
        for (; out < kInFlight; ++out) {
            const float x = -4 + 8 * static_cast<float>(fired % 17) / 16.0f;
            const float angle = -25 + 50 * static_cast<float>(fired % 23) / 22.0f;
            ObjectPool::SpawnFromPool("Bullet", {x, -7, 0}, Quaternion::FromZAngle(angle));
            ++fired;
        }
    }
};

}  // namespace

static void BM_BulletsInFlight200(benchmark::State& state) {
    Firefight f;
    // Warm up: two seconds of fighting, so every copy, queue and trail has been used.
    for (int i = 0; i < 120; ++i) {
        f.TopUp();
        f.world.Frame();
    }
    const size_t before = bench::AllocationCount();
    const int firedBefore = f.fired;
    for (auto _ : state) {
        f.TopUp();
        f.world.Frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / frames;
    state.counters["shots_per_frame"] = static_cast<double>(f.fired - firedBefore) / frames;
    state.counters["ns_per_bullet"] =
        benchmark::Counter(frames * kInFlight, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletsInFlight200);
