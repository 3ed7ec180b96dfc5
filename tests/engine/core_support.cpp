/*
 * Ties recorders to the running Script through one shared pointer: its constructor points it at
 * its own transcript and its destructor puts the previous one back, so nested scripts must end in
 * reverse order.
 */
#include "core_support.h"

namespace core_test {

namespace {
Transcript* g_transcript = nullptr;
}

Transcript* CurrentTranscript() { return g_transcript; }

ENGINE_REGISTER(CoreRecorder);

void CoreRecorder::OnStart() {
    Note("OnStart");
    if (tick) StartRoutine(Tick());
}

engine::Routine CoreRecorder::Tick() {
    for (;;) {
        co_await engine::NextFrame();
        Note("tick");
    }
}

Script::Script() : previous_(g_transcript) { g_transcript = &transcript; }

Script::~Script() { g_transcript = previous_; }

void Script::Step(int frames) {
    // Worked out before stepping: with frameCount at 4, Step(3) marks "-- frames 5-7".
    const int64_t first = world().time().frameCount + 1;
    if (frames == 1) Mark("frame " + std::to_string(first));
    else Mark("frames " + std::to_string(first) + "-" + std::to_string(first + frames - 1));
    tw.Step(frames);
}

engine::SceneObject& Recorded(engine::World& w, const std::string& name, engine::Transform* parent) {
    engine::SceneObject& o = w.CreateObject(name, parent);
    o.AddComponent<CoreRecorder>();
    return o;
}

}  // namespace core_test
