// A busy level: 40 enemies running their cycles under the attack coordinator, walking out,
// turning to the gunman, firing pooled bullets with muzzle flashes, sitting down and walking
// back, while their bullets fly and hit the gunman or the cover. Reports the time of one
// frame per enemy and the heap allocations per frame once every copy the fight needs has
// been made.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Projectiles/Bullet_Enemy.h"
#include "Enemies/Enemy.h"
#include "Enemies/Enemy_Attack_Manager.h"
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
#include "engine/scene/LayerMask.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

namespace bench {
size_t AllocationCount();
}  // namespace bench

namespace {

constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kHitBoxLayer = 11;

constexpr int kEnemies = 40;

struct Level {
    explicit Level(int slots) {
        world.SetFixedFrameTime(1.0f / 60.0f);
        Random::InitState(7);
        // As in a headless run: trails sample, nothing is rasterised.
        world.System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        // The shipped enemy bullet: a ray cast over each frame's travel against the gunman
        // and the cover, a trail, home on a hit or after its lifetime.
        SceneObject& bullet = world.CreateTemplate("EnemyBullet");
        auto& b = bullet.AddComponent<Bullet_Enemy>();
        b.speed = 18;
        b.lifeTime = 1.5f;
        b.hitMask = LayerMask::Bit(kPlayerLayer) | LayerMask::Bit(kHitBoxLayer);
        bullet.AddComponent<SpriteRenderer>();
        bullet.AddComponent<TrailRenderer>().time = 0.12f;
        bullet.AddComponent<BoxCollider2D>().SetSize({0.1f, 0.34f});
        bullet.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        bullet.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
        bullet.SetActive(false);
        SceneObject& flash = world.CreateTemplate("Flash");
        flash.AddComponent<Poolable>();
        SceneObject& pool = world.CreateTemplate("Pool");
        // Room for the most bullets ever in flight at once, so the warm-up uses every copy
        // (a copy's trail makes its storage at its first flight).
        pool.AddComponent<ObjectPool>().pools = {{"EnemyBullet", Ref<SceneObject>(bullet), 160},
                                                 {"Flash", Ref<SceneObject>(flash), 80}};
        Instantiate(pool);
        world.CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>().SetLimits(slots, slots);

        // The gunman's body, standing in the open.
        SceneObject& gunman = world.CreateObject("Gunman");
        this->gunman = &gunman.transform();
        gunman.transform().SetPosition({0, -6, 0});
        SceneObject& body = world.CreateObject("Player_Body", &gunman.transform());
        body.SetTag("Player");
        body.SetLayer(kPlayerLayer);
        body.AddComponent<BoxCollider2D>().SetSize({0.7f, 1.75f});
        // A row of cover between them, which stops the shots that miss wide.
        for (int i = 0; i < 8; ++i) {
            SceneObject& cover = world.CreateObject("Cover");
            cover.SetTag("HitBox");
            cover.SetLayer(kHitBoxLayer);
            cover.transform().SetPosition({-7 + 2 * static_cast<float>(i), -2, 0});
            cover.AddComponent<BoxCollider2D>().SetSize({1.0f, 0.6f});
        }

        World::BuildScope scope(world);
        for (int i = 0; i < kEnemies; ++i) {
            const float x = -8 + static_cast<float>(i % 8) * 2;
            const float y = 2 + static_cast<float>(i / 8) * 1.5f;
            SceneObject& root = world.CreateObject("Enemy" + std::to_string(i));
            root.transform().SetPosition({x, y, 0});
            SceneObject& enemyBody = world.CreateObject("Enemy_Body", &root.transform());
            enemyBody.SetTag("Enemy");
            enemyBody.SetLayer(kEnemyLayer);
            enemyBody.AddComponent<BoxCollider2D>();
            SceneObject& fire = world.CreateObject("FirePoint", &root.transform());
            fire.transform().SetLocalPosition({0, 0.6f, 0});
            Enemy& e = root.AddComponent<Enemy>();
            for (int w = 0; w < 3; ++w) {
                SceneObject& wp = world.CreateObject("Waypoint");
                wp.transform().SetPosition({x + (w == 2 ? 0.8f : 0.4f), y - 0.3f * static_cast<float>(w), 0});
                e.pathPoints.emplace_back(wp.transform());
            }
            e.firePoint = Ref<Transform>(fire.transform());
            e.bulletTag = "EnemyBullet";
            e.muzzleFlashTag = "Flash";
            e.standDelayMin = 0.2f;
            e.standDelayMax = 1.0f;
            enemies.push_back(&e);
        }
    }
    World world;
    Transform* gunman = nullptr;
    std::vector<Enemy*> enemies;
};

void BM_EnemiesFrame40(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Level level(static_cast<int>(state.range(0)));
    // The fixture gunman has no Player component: hand each enemy its target directly.
    level.world.Frame();
    for (Enemy* e : level.enemies) e->cachedTargets = {Ref<Transform>(level.gunman)};
    // Warm up: many cycles, so every pooled copy and scratch list has been made. With few
    // slots the number of routines alive at once varies from frame to frame, and the
    // routine frames' free lists still grow, very rarely, at a new high; a long warm-up
    // leaves that to about one in ten thousand frames.
    for (int i = 0; i < 60 * 240; ++i) level.world.Frame();

    const size_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        level.world.Frame();
        ++frames;
    }
    const double allocs = static_cast<double>(bench::AllocationCount() - before);
    state.counters["allocs/frame"] = allocs / static_cast<double>(frames);
    state.counters["ns/enemy"] = benchmark::Counter(static_cast<double>(frames) * kEnemies,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemiesFrame40)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

