#pragma once
// Shared pieces of the engine core tests: a behaviour that writes every hook it gets into a
// transcript as "Label:Hook", and a script that steps the world and marks the transcript, so
// one flat list of strings reads as the timeline of a case.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "support/TestWorld.h"

namespace core_test {

/// What the recorders saw, in order. One transcript is current while a Script is alive.
struct Transcript {
    std::vector<std::string> lines;
    bool frameHooks = true;  // also record OnUpdate and OnLateUpdate
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

/// The current transcript, or null (recorders outside a Script stay silent).
Transcript* CurrentTranscript();

/// Records its hooks. `label` names it in the transcript (its object's name when empty); with
/// `tick` it starts, in OnStart, a routine that records "Label:tick" at every frame's
/// Routines step.
class CoreRecorder : public engine::Behaviour {
    ENGINE_COMPONENT(CoreRecorder, engine::Behaviour)
public:
    static void Describe(engine::Reflect<CoreRecorder>& r) {
        r.Field("label", &CoreRecorder::label);
        r.Field("tick", &CoreRecorder::tick);
    }
    std::string label;
    bool tick = false;

    std::string Label() const { return label.empty() ? object().name() : label; }
    void Note(const char* what) const {
        if (Transcript* t = CurrentTranscript()) t->Add(Label() + ":" + what);
    }

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override;
    void OnUpdate() override { if (Frames()) Note("OnUpdate"); }
    void OnLateUpdate() override { if (Frames()) Note("OnLateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnParentChanged() override { Note("OnParentChanged"); }

private:
    static bool Frames() { return CurrentTranscript() && CurrentTranscript()->frameHooks; }
    engine::Routine Tick();
};

/// A test world plus the transcript of its recorders. Step() marks each run of frames.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    engine::World& world() { return tw.world(); }
    /// Adds "-- frame N" (or "-- frames N-M") and runs the frames.
    void Step(int frames = 1);
    /// Adds "-- what".
    void Mark(const std::string& what) { transcript.Add("-- " + what); }

    engine::testing::TestWorld tw;
    Transcript transcript;

private:
    Transcript* previous_;
};

/// A new live object with a recorder on it.
engine::SceneObject& Recorded(engine::World& w, const std::string& name, engine::Transform* parent = nullptr);

}  // namespace core_test
