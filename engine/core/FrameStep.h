#pragma once
// FrameStep: the steps of World::Frame, in the order they run. Contracts elsewhere say when
// something happens by naming a step ("at the Routines step"); World::CurrentStep() tells
// which one is running. Steps compare in frame order (Input < Time < ... < SceneLoad).
#include <cstdint>

namespace engine {

enum class FrameStep : uint8_t {
    /// No frame is running: before the first, between two, or after the last.
    None,
    /// Platform events are read; UI pointer events (down, drag, up, click) go to their
    /// targets.
    Input,
    /// The frame's times are measured and set (unscaled dt capped, scaled dt from the time
    /// scale).
    Time,
    /// OnStart of each enabled behaviour on an active object that has not started, in
    /// creation order.
    Start,
    /// The fixed physics steps the scaled time allows; each syncs poses, runs OnFixedUpdate,
    /// then delivers trigger enter/exit.
    Physics,
    /// OnUpdate, in creation order; behaviours made during it update from the next frame on.
    Update,
    /// Routines whose wait is over resume; then due delayed calls run; then due delayed
    /// destructions are marked.
    Routines,
    /// Animators advance and fire their clip events.
    Animation,
    /// OnLateUpdate, in creation order.
    LateUpdate,
    /// Per camera OnBeforeCull, the world, the UI, the overlay (headless runs do all but
    /// drawing).
    Render,
    /// End-of-frame waits resume.
    EndOfFrame,
    /// Objects destroyed this frame get OnDisable and OnDestroy, then vanish.
    Destruction,
    /// A requested scene load happens; then the frame's end bookkeeping.
    SceneLoad,
};

/// The step's name as the enumerator spells it ("Routines", "None"), for log lines and tests.
constexpr const char* FrameStepName(FrameStep step) {
    switch (step) {
        case FrameStep::None: return "None";
        case FrameStep::Input: return "Input";
        case FrameStep::Time: return "Time";
        case FrameStep::Start: return "Start";
        case FrameStep::Physics: return "Physics";
        case FrameStep::Update: return "Update";
        case FrameStep::Routines: return "Routines";
        case FrameStep::Animation: return "Animation";
        case FrameStep::LateUpdate: return "LateUpdate";
        case FrameStep::Render: return "Render";
        case FrameStep::EndOfFrame: return "EndOfFrame";
        case FrameStep::Destruction: return "Destruction";
        case FrameStep::SceneLoad: return "SceneLoad";
    }
    return "?";
}

}  // namespace engine
