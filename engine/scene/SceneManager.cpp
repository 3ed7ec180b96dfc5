/*
 * Queues scene loads and carries them out at the scene step of a frame. Requests share a single
 * pending slot, which ProcessPending empties once its frame has come; LoadNow then finds the
 * builder, unloads the old objects and builds the new ones. Asynchronous callers watch a shared
 * SceneLoadState that is completed on success, failure or replacement.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void AsyncSceneLoad::await_suspend(Routine::Handle h) const {
    // The condition holds its own share of the state, so it stays valid if the awaited operation
    // is destroyed first.
    auto state = state_;
    h.promise().slot->scheduler->BeginWaitCondition(h, [state] { return state->isDone; });
}

void SceneManager::LoadScene(std::string_view name) {
    World::Current().System<SceneManager>().Request(name, nullptr, false);
}

AsyncSceneLoad SceneManager::LoadSceneAsync(std::string_view name) {
    auto state = std::make_shared<SceneLoadState>();
    state->scene = std::string(name);
    World::Current().System<SceneManager>().Request(name, state, true);
    return AsyncSceneLoad(state);
}

const std::string& SceneManager::ActiveSceneName() { return World::Current().activeScene(); }

const std::string& SceneManager::activeScene() const { return world().activeScene(); }

void SceneManager::RegisterBuilder(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

std::optional<SceneManager::Builder> SceneManager::Resolve(const std::string& name) const {
    // Builders registered in code hide a source scene of the same name.
    if (auto it = builders_.find(name); it != builders_.end()) return it->second;
    if (source_) return source_(name);
    return std::nullopt;
}

void SceneManager::Request(std::string_view name, std::shared_ptr<SceneLoadState> state, bool async) {
    if (pending_ && pending_->state && pending_->state != state) {
        // The newer request wins; the older one reports as done without loading.
        pending_->state->failed = true;
        pending_->state->isDone = true;
    }
    World& w = World::Current();
    // Requested in frame 10, a plain load may run from frame 10 and an asynchronous one from frame
    // 11.
    pending_ = Pending{std::string(name), std::move(state), w.time().frameCount + (async ? 1 : 0)};
}

bool SceneManager::LoadNow(World& world, std::string_view name) {
    const std::string n(name);
    // Resolved before anything is unloaded, so an unknown name leaves the current scene intact.
    std::optional<Builder> builder = Resolve(n);
    if (!builder) {
        Log::Error("Scene \"" + n + "\" is not known; nothing was unloaded");
        return false;
    }
    world.UnloadSceneObjects();
    world.SetActiveScene(n);
    World::BuildScope scope(world);
    (*builder)(world);
    return true;
}

void SceneManager::SceneLoad() { ProcessPending(world(), world().time().frameCount); }

void SceneManager::ProcessPending(World& world, int64_t frame) {
    if (!pending_ || frame < pending_->notBefore) return;
    Pending p = std::move(*pending_);
    // The slot is emptied before loading, so a request made by the builder itself is kept for
    // later and does not mark this load as replaced.
    pending_.reset();
    const bool ok = LoadNow(world, p.name);
    if (p.state) {
        p.state->failed = !ok;
        p.state->progress = 1;
        p.state->isDone = true;
    }
}

}  // namespace engine
