/*
 * Runs one world from start to exit: it seeds the random generator, lets setup hooks prepare or
 * refuse the run, loads the first scene, then steps frames. Hooks live in process-wide lists and
 * run in the order added.
 */
#include "engine/platform/App.h"

#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::vector<App::SetupHook>& SetupHooks() {
    // Built on first call, so static initializers in other files can add hooks safely.
    static std::vector<App::SetupHook> hooks;
    return hooks;
}
std::vector<App::FrameHook>& FrameHooks() {
    static std::vector<App::FrameHook> hooks;
    return hooks;
}
}  // namespace

void App::AddSetupHook(SetupHook hook) { SetupHooks().push_back(std::move(hook)); }
void App::AddFrameHook(FrameHook hook) { FrameHooks().push_back(std::move(hook)); }

App::App(AppOptions options) : options_(std::move(options)) {}
App::~App() = default;

int App::Run() {
    World world;
    if (options_.headless) world.SetFixedFrameTime(1.0f / 60.0f);
    Random::InitState(options_.seed.value_or(static_cast<unsigned long long>(std::random_device{}())));

    for (auto& hook : SetupHooks())
        if (!hook(*this, world)) return 1;

    const bool sceneAsked = !options_.scene.empty();
    const std::string first = sceneAsked ? options_.scene : kDefaultScene;
    if (!world.scenes().LoadNow(world, first)) {
        if (sceneAsked) return 1;
        Log::Warning("Starting with an empty world: the default scene \"" + first + "\" is not available");
    }

    for (long long frame = 0; !quit_; ++frame) {
        // Tested before the frame runs: a limit of 3 gives frames 0, 1 and 2.
        if (options_.frames && frame >= *options_.frames) break;
        world.Frame();
        // A false return ends the loop only after the remaining hooks have run.
        for (auto& hook : FrameHooks())
            if (!hook(*this, world)) quit_ = true;
    }
    return 0;
}

}  // namespace engine
