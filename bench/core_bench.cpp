// The engine core under load: a frame of many updating behaviours, many routines each waiting
// a frame, and copying a 50-object template. The first two must not touch the heap once warm
// (allocation_counter.cpp counts every allocation).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Instantiate.h"

namespace bench {
size_t AllocationCount();
}  // namespace bench

using namespace engine;

namespace {

class BenchMover : public Behaviour {
    ENGINE_COMPONENT(BenchMover, Behaviour)
public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

class BenchWaiter : public Behaviour {
    ENGINE_COMPONENT(BenchWaiter, Behaviour)
public:
    static Routine EveryFrame(long* resumes) {
        for (;;) {
            co_await NextFrame();
            ++*resumes;
        }
    }
};

class BenchPart : public Behaviour {
    ENGINE_COMPONENT(BenchPart, Behaviour)
public:
    static void Describe(Reflect<BenchPart>& r) {
        r.Field("speed", &BenchPart::speed);
        r.Field("label", &BenchPart::label);
        r.Field("owner", &BenchPart::owner);
        r.Field("next", &BenchPart::next);
    }
    float speed = 1;
    std::string label = "part";
    Ref<SceneObject> owner;
    Ref<BenchPart> next;
};

}  // namespace

ENGINE_REGISTER(BenchMover);
ENGINE_REGISTER(BenchWaiter);
ENGINE_REGISTER(BenchPart);

namespace {

constexpr int kCount = 10000;

/// Runs the world's frames in the timed loop and reports the cost per item and the heap
/// allocations per frame.
void TimeFrames(benchmark::State& state, World& world, const char* perItem) {
    for (int i = 0; i < 5; ++i) world.Frame();  // warm: starts run, vectors reach their size
    const size_t before = bench::AllocationCount();
    for (auto _ : state) world.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / frames;
    state.counters[perItem] = benchmark::Counter(static_cast<double>(kCount) * frames,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithUpdatingBehaviours(benchmark::State& state) {
    LogCapture quiet;
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    std::vector<BenchMover*> movers;
    for (int i = 0; i < kCount; ++i) movers.push_back(&world.CreateObject("Mover").AddComponent<BenchMover>());
    TimeFrames(state, world, "s_per_update");
    benchmark::DoNotOptimize(movers.back()->updates);
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Unit(benchmark::kMicrosecond);

/// The same frame with as many pooled objects waiting, switched off before they ever
/// started: they should cost the frame nothing.
void BM_FrameWithUpdatingBehavioursAndIdlePool(benchmark::State& state) {
    LogCapture quiet;
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    std::vector<BenchMover*> movers;
    for (int i = 0; i < kCount; ++i) {
        movers.push_back(&world.CreateObject("Mover").AddComponent<BenchMover>());
        world.CreateObject("Pooled").AddComponent<BenchMover>().object().SetActive(false);
    }
    TimeFrames(state, world, "s_per_update");
    benchmark::DoNotOptimize(movers.back()->updates);
}
BENCHMARK(BM_FrameWithUpdatingBehavioursAndIdlePool)->Unit(benchmark::kMicrosecond);

void BM_RoutinesWaitingOneFrame(benchmark::State& state) {
    LogCapture quiet;
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    long resumes = 0;
    constexpr int kHosts = 100;
    for (int h = 0; h < kHosts; ++h) {
        auto& host = world.CreateObject("Host").AddComponent<BenchWaiter>();
        for (int i = 0; i < kCount / kHosts; ++i) host.StartRoutine(BenchWaiter::EveryFrame(&resumes));
    }
    TimeFrames(state, world, "s_per_resume");
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_RoutinesWaitingOneFrame)->Unit(benchmark::kMicrosecond);

/// Root, 7 children, 6 grandchildren each: 50 objects, each with a part whose refs point at
/// the root and at a neighbour inside the template.
SceneObject& MakeFiftyObjectTemplate(World& world) {
    SceneObject& root = world.CreateTemplate("Squad");
    std::vector<BenchPart*> parts{&root.AddComponent<BenchPart>()};
    for (int c = 0; c < 7; ++c) {
        SceneObject& child = world.CreateObject("Unit", &root.transform());
        parts.push_back(&child.AddComponent<BenchPart>());
        for (int g = 0; g < 6; ++g) parts.push_back(&world.CreateObject("Piece", &child.transform()).AddComponent<BenchPart>());
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i]->owner = &root;
        parts[i]->next = parts[(i + 1) % parts.size()];
    }
    return root;
}

void BM_InstantiateFiftyObjectTemplate(benchmark::State& state) {
    LogCapture quiet;
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    SceneObject& tpl = MakeFiftyObjectTemplate(world);
    std::vector<SceneObject*> copies;
    const size_t before = bench::AllocationCount();
    size_t untimed = 0;
    for (auto _ : state) {
        copies.push_back(&Instantiate(world, tpl));
        if (copies.size() == 200) {
            state.PauseTiming();
            const size_t a = bench::AllocationCount();
            for (SceneObject* c : copies) world.Destroy(*c);
            world.ProcessDestruction();
            copies.clear();
            untimed += bench::AllocationCount() - a;
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(50);
    state.counters["allocs_per_copy"] =
        static_cast<double>(bench::AllocationCount() - before - untimed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InstantiateFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

// A scene going: N objects, half of them roots and half the children of four pools (a level's
// bullets and effects), each destroyed on its own and gone at the frame's Destruction step, as
// a scene load does. Each object leaves its list (the roots, its pool's children) in constant
// time on average, so the time per object (per_object) grows with N only as far as the caches do.
void BM_DestroySceneObjects(benchmark::State& state) {
    LogCapture quiet;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        std::vector<SceneObject*> doomed;
        doomed.reserve(static_cast<size_t>(count));
        SceneObject* pools[4];
        for (SceneObject*& p : pools) p = &world->CreateObject("Pool");
        for (int i = 0; i < count; ++i)
            doomed.push_back(&world->CreateObject("O", i % 2 ? &pools[i % 8 / 2]->transform() : nullptr));
        state.ResumeTiming();
        for (SceneObject* o : doomed) world->Destroy(*o);
        world->ProcessDestruction();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroySceneObjects)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace
