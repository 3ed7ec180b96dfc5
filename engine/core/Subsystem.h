#pragma once
// Subsystem: an engine service that takes part in the frame (physics, animation,
// rendering, input, audio, scene loading). The world makes each on first use and calls its hooks at
// the fixed points of World::Frame, in ascending Order().

namespace engine {

class World;

class Subsystem {
public:
    /// Made by World::System<S>(), never by hand.
    explicit Subsystem(World& world) : world_(world) {}
    /// Destroyed with its world, in no fixed order among the others.
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    /// Lower runs first within each step.
    virtual int Order() const { return 0; }
    /// Input step: read platform events, route pointer events.
    virtual void Input() {}
    /// Physics step, before each fixed step's OnFixedUpdate (sync collider poses).
    virtual void BeforeFixedStep() {}
    /// Physics step, after each fixed step's OnFixedUpdate (deliver trigger enter/exit).
    virtual void AfterFixedStep() {}
    /// Animation step: advance animators.
    virtual void Animate() {}
    /// Render step: per camera OnBeforeCull, the world, the UI, the overlay.
    virtual void Render() {}
    /// SceneLoad step: perform a requested scene load.
    virtual void SceneLoad() {}
    /// After the SceneLoad step: the frame is over (audio bookkeeping, frame pacing).
    virtual void FrameEnd() {}

    /// The world it serves.
    World& world() const { return world_; }

private:
    World& world_;
};

}  // namespace engine
