// The pool's hot path: one spawn and one return of a bullet-like copy, as a player's
// burst does many times a second. Reports allocations per pair (0 once warm is the aim).
#include <benchmark/benchmark.h>

#include "Pool/AutoDisable.h"
#include "Pool/ObjectPool.h"
#include "Pool/Poolable.h"
#include "Audio/Audio_Manager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

// The allocation count kept by the replaced operator new in core_bench.cpp.
namespace bench {
size_t AllocationCount();
}  // namespace bench

// Stands in for a bullet: reads its place when it wakes, as the real one does.
class BenchBullet : public Behaviour {
    ENGINE_COMPONENT(BenchBullet, Behaviour)
public:
    Vector3 start;
    Vector3 direction;
    void OnEnable() override {
        start = transform().position();
        direction = transform().up();
    }
};
ENGINE_REGISTER(BenchBullet);

static void BM_PoolSpawnReturn(benchmark::State& state) {
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    SceneObject& bullet = world.CreateTemplate("Bullet");
    bullet.AddComponent<BenchBullet>();
    bullet.AddComponent<Poolable>();
    SceneObject& po = world.CreateTemplate("Pool");
    po.AddComponent<ObjectPool>().pools = {{"Bullet", Ref<SceneObject>(bullet), 32}};
    Instantiate(po);
    const std::string tag = "Bullet";
    const Quaternion turn = Quaternion::FromZAngle(12);
    // Warm up: every copy has been out and back once.
    for (int i = 0; i < 64; ++i) ObjectPool::ReturnToPool(*ObjectPool::SpawnFromPool(tag, {1, 2, 0}, turn));

    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        SceneObject* s = ObjectPool::SpawnFromPool(tag, {1, 2, 0}, turn);
        ObjectPool::ReturnToPool(*s);
        benchmark::DoNotOptimize(s);
    }
    state.counters["allocs/pair"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PoolSpawnReturn);

// A heavy firefight's worth of flat effects: 10,000 one-shots on the shared source.
static void BM_FlatOneShots10k(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    Audio_Manager* manager = nullptr;
    AudioSource* sfx = nullptr;
    {
        World::BuildScope scope(world);
        SceneObject& o = world.CreateObject("Audio");
        sfx = &o.AddComponent<AudioSource>();
        manager = &o.AddComponent<Audio_Manager>();
        manager->sfx2DSource = sfx;
        manager->sfxGroup = "SFX";
    }
    const auto clip = AudioClip::Make("Shot", 0.3f);
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = bench::AllocationCount();
        for (int i = 0; i < 10000; ++i) manager->PlaySFX(clip, 0.8f);
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        sfx->Stop();
        if (auto* rec = world.System<AudioSystem>().Recording()) rec->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["allocs/shot"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * 10000);
}
BENCHMARK(BM_FlatOneShots10k)->Unit(benchmark::kMillisecond);
