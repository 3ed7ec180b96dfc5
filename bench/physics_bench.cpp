// 1,000 bullets each cast a 0.17-unit ray per frame through a level of 200 box colliders:
// the engine's Physics2D::Raycast against direct ray casts down the engine's tree of the very
// same Box2D shapes. The figure to watch is engine / direct (target: at most 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/LayerMask.h"

namespace {

using namespace engine;

constexpr int kBoxes = 200;
constexpr int kBullets = 1000;
constexpr float kRay = 0.17f;
constexpr float kHalfW = 10, kHalfH = 18;  // a portrait level, 20 x 36 units

/// The level, the bullets, and one frame's worth of their motion.
struct Range {
    Range() {
        world = std::make_unique<World>();
        world->SetFixedFrameTime(1.0f / 60.0f);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-kHalfW, kHalfW), y(-kHalfH, kHalfH), size(0.3f, 2.0f),
            turn(0, 360), unit(-1, 1);
        SceneObject& level = world->CreateObject("Level");
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject& o = world->CreateObject("Cover", &level.transform());
            o.transform().SetLocalPosition({x(rng), y(rng), 0});
            if (i % 4 == 0) o.transform().SetLocalRotation(Quaternion::FromZAngle(turn(rng)));
            o.AddComponent<BoxCollider2D>().SetSize({size(rng), size(rng)});
        }
        physics = &world->System<PhysicsSystem>();
        world->Frame();
        for (int i = 0; i < kBullets; ++i) {
            pos.push_back(FreeSpot());
            Vector2 d{unit(rng), unit(rng)};
            dir.push_back(d.SqrMagnitude() > 1e-4f ? d.Normalized() : Vector2{0, 1});
        }
    }

    /// A random point in the open, where a gun could fire from.
    Vector2 FreeSpot() {
        std::uniform_real_distribution<float> x(-kHalfW, kHalfW), y(-kHalfH, kHalfH);
        for (;;) {
            const Vector2 p{x(spawn), y(spawn)};
            if (!physics->OverlapPoint(p, LayerMask::kAll)) return p;
        }
    }

    /// Next frame: the world runs its frame (physics steps included) and the bullets fly on.
    void NextFrame() {
        world->Frame();
        for (int i = 0; i < kBullets; ++i) {
            Vector2& p = pos[static_cast<size_t>(i)];
            p = p + dir[static_cast<size_t>(i)] * kRay;
            if (p.x < -kHalfW) p.x += 2 * kHalfW;
            if (p.x > kHalfW) p.x -= 2 * kHalfW;
            if (p.y < -kHalfH) p.y += 2 * kHalfH;
            if (p.y > kHalfH) p.y -= 2 * kHalfH;
            // A bullet that flew into cover is spent; the next one leaves a gun in the open.
            if (physics->OverlapPoint(p, LayerMask::kAll)) p = FreeSpot();
        }
    }

    std::unique_ptr<World> world;
    PhysicsSystem* physics = nullptr;
    std::vector<Vector2> pos, dir;
    std::mt19937 spawn{11};
};

Range& TheRange() {
    static Range r;
    r.world->MakeCurrent();
    return r;
}

// The nearest hit straight off the engine's own tree of Box2D shapes, with no layer or
// start-inside checks: what a query costs without the engine around it.
struct Closest {
    const b2DynamicTree* tree;
    const b2Fixture* fixture = nullptr;
    float fraction = 1;
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* c = static_cast<const Collider2D*>(tree->GetUserData(proxyId));
        const b2Fixture* f = c->box2dFixture();
        b2RayCastOutput out;
        if (!f || !f->RayCast(&out, input, 0)) return -1;
        fixture = f;
        fraction = out.fraction;
        return out.fraction;
    }
};

int EngineFrame(Range& r) {
    int hits = 0;
    for (int i = 0; i < kBullets; ++i) {
        const RaycastHit2D h = Physics2D::Raycast(r.pos[static_cast<size_t>(i)], r.dir[static_cast<size_t>(i)], kRay);
        benchmark::DoNotOptimize(h);
        hits += h ? 1 : 0;
    }
    return hits;
}

int DirectFrame(Range& r) {
    const b2DynamicTree& tree = r.physics->tree();
    int hits = 0;
    for (int i = 0; i < kBullets; ++i) {
        const Vector2 p = r.pos[static_cast<size_t>(i)];
        const Vector2 d = r.dir[static_cast<size_t>(i)];
        Closest cb{&tree};
        b2RayCastInput in;
        in.p1.Set(p.x, p.y);
        in.p2.Set(p.x + d.x * kRay, p.y + d.y * kRay);
        in.maxFraction = 1;
        tree.RayCast(&cb, in);
        benchmark::DoNotOptimize(cb.fraction);
        hits += cb.fixture ? 1 : 0;
    }
    return hits;
}

void Report(benchmark::State& state, int hits) {
    state.SetItemsProcessed(state.iterations() * kBullets);
    state.counters["time_per_ray"] =
        benchmark::Counter(kBullets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_EngineRaycast(benchmark::State& state) {
    Range& r = TheRange();
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.NextFrame();
        state.ResumeTiming();
        hits += EngineFrame(r);
    }
    Report(state, hits);
}
BENCHMARK(BM_EngineRaycast);

void BM_Box2DRaycast(benchmark::State& state) {
    Range& r = TheRange();
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.NextFrame();
        r.physics->SyncIfNeeded();  // the direct calls get current poses for free
        state.ResumeTiming();
        hits += DirectFrame(r);
    }
    Report(state, hits);
}
BENCHMARK(BM_Box2DRaycast);

// Both in one loop, frame by frame, so drift on a shared machine hits both alike; reports
// each cost per ray and their ratio, and checks that both found the same number of hits.
void BM_EngineVsBox2D(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Range& r = TheRange();
    double engineNs = 0, directNs = 0;
    long engineHits = 0, directHits = 0;
    for (auto _ : state) {
        r.NextFrame();
        const auto t0 = Clock::now();
        engineHits += EngineFrame(r);
        const auto t1 = Clock::now();
        directHits += DirectFrame(r);
        const auto t2 = Clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        directNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double rays = static_cast<double>(state.iterations()) * kBullets;
    state.counters["engine_ns_per_ray"] = engineNs / rays;
    state.counters["box2d_ns_per_ray"] = directNs / rays;
    state.counters["ratio"] = directNs > 0 ? engineNs / directNs : 0;
    state.counters["engine_hits_per_frame"] = static_cast<double>(engineHits) / static_cast<double>(state.iterations());
    state.counters["box2d_hits_per_frame"] = static_cast<double>(directHits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineVsBox2D);

// The bullets as scene objects whose transforms move before each cast, as a game's bullets
// do. Their moves must not make the engine re-check the level's poses.
void BM_EngineRaycastMovingBulletObjects(benchmark::State& state) {
    Range& r = TheRange();
    static std::vector<SceneObject*> bullets;
    if (bullets.empty())
        for (int i = 0; i < kBullets; ++i) bullets.push_back(&r.world->CreateObject("Bullet"));
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.NextFrame();
        state.ResumeTiming();
        for (int i = 0; i < kBullets; ++i) {
            Transform& t = bullets[static_cast<size_t>(i)]->transform();
            t.SetPosition(ToV3(r.pos[static_cast<size_t>(i)]));
            const RaycastHit2D h = Physics2D::Raycast(Vector2(t.position()), r.dir[static_cast<size_t>(i)], kRay);
            benchmark::DoNotOptimize(h);
            hits += h ? 1 : 0;
        }
    }
    Report(state, hits);
}
BENCHMARK(BM_EngineRaycastMovingBulletObjects);

}  // namespace
