// Audio bookkeeping per frame: many steady looping spatial sources, and a churn of
// short overlapping one-shots starting and running out. Recording back end (no device).
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

void BM_AudioFrameSteadyLoops(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    World world;  // its sound is recorded, as every world's is unless it asks for a device
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.CreateObject("Ears").AddComponent<AudioListener>();
    auto clip = AudioClip::Make("hum", 2.0f);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& o = world.CreateObject("Speaker");
        o.transform().SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        auto& s = o.AddComponent<AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.spatialBlend = 1;
        s.maxDistance = 30;
        s.Play();
    }
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AudioFrameSteadyLoops)->Arg(1000);

void BM_AudioOneShotChurn(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    World world;  // its sound is recorded, as every world's is unless it asks for a device
    world.SetFixedFrameTime(1.0f / 60.0f);
    auto& s = world.CreateObject("Gun").AddComponent<AudioSource>();
    auto shot = AudioClip::Make("shot", 0.1f);
    const int perFrame = static_cast<int>(state.range(0));
    auto* rec = world.System<AudioSystem>().Recording();
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) s.PlayOneShot(shot, 0.5f);
        world.Frame();
        if (rec->Playbacks().size() > 100000) {
            state.PauseTiming();
            rec->Clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_AudioOneShotChurn)->Arg(20);

}  // namespace
