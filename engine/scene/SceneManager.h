#pragma once
// SceneManager: loads scenes by name, a service of the world (world.System<SceneManager>()).
// A load replaces every object except those kept across scenes; it takes effect at the end
// of the frame (the SceneLoad step). Scenes come from builder functions registered in code or
// from a scene source (content files).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Subsystem.h"
#include "engine/routine/Routine.h"

namespace engine {

class World;

/// Progress of an asynchronous scene load; `co_await` it in a routine.
struct SceneLoadState {
    std::string scene;
    bool isDone = false;
    bool failed = false;
    float progress = 0;
};

/// The operation LoadSceneAsync returns; it completes at the SceneLoad step of a later frame.
class AsyncSceneLoad {
public:
    AsyncSceneLoad() = default;
    explicit AsyncSceneLoad(std::shared_ptr<SceneLoadState> s) : state_(std::move(s)) {}
    /// True once the load happened (or failed, or a newer request replaced it); an empty operation is done.
    bool isDone() const { return !state_ || state_->isDone; }
    /// 0 until the load, then 1.
    float progress() const { return state_ ? state_->progress : 1.0f; }
    /// Awaiter (called by co_await): resumes the awaiting routine at the first Routines step
    /// after the load has happened.
    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<SceneLoadState> state_;
};

class SceneManager final : public Subsystem {
public:
    using Builder = std::function<void(World&)>;
    /// Finds a scene by name and returns its builder, or nothing when the scene is unknown
    /// (silently: the manager reports it) or broken (logging what is wrong). Used for content files.
    using Source = std::function<std::optional<Builder>(const std::string& name)>;

    /// Made by world.System<SceneManager>().
    explicit SceneManager(World& world) : Subsystem(world) {}

    // ---- for game code: the current world's scenes ----
    /// Loads `name` at the SceneLoad step of this frame; an unknown scene is logged and nothing
    /// unloads. A later request in the same frame wins.
    static void LoadScene(std::string_view name);
    /// Loads `name` at the end of a later frame; the returned operation completes then.
    static AsyncSceneLoad LoadSceneAsync(std::string_view name);
    /// The scene loaded last in the current world.
    static const std::string& ActiveSceneName();

    // ---- set-up ----
    /// Registers a scene built in code (tests, generated scenes). Replaces one of the same name.
    void RegisterBuilder(std::string name, Builder builder);
    /// Sets where scenes not registered in code come from.
    void SetSource(Source source) { source_ = std::move(source); }
    /// Loads `name` immediately (start-up, tests); false when it is unknown or broken. The
    /// old scene's objects are destroyed inside the call, so from game code use LoadScene.
    bool LoadNow(World& world, std::string_view name);
    /// Requests a load at the SceneLoad step (instance form of LoadScene).
    void Request(std::string_view name, std::shared_ptr<SceneLoadState> state, bool async);
    /// The scene loaded last (the world's active scene).
    const std::string& activeScene() const;
    /// SceneLoad step: performs a requested load that is due in `frame`.
    void ProcessPending(World& world, int64_t frame);
    /// SceneLoad step (the world calls it): ProcessPending for this frame.
    void SceneLoad() override;

private:
    std::optional<Builder> Resolve(const std::string& name) const;

    std::map<std::string, Builder, std::less<>> builders_;
    Source source_;
    struct Pending {
        std::string name;
        std::shared_ptr<SceneLoadState> state;
        int64_t notBefore = 0;  // frame number from which it may run
    };
    std::optional<Pending> pending_;
};

}  // namespace engine
