#include "engine/app/App.h"

#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/Json.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
std::vector<App::SetupHook>& SetupHooks() {
    static std::vector<App::SetupHook> hooks;
    return hooks;
}
std::vector<App::FrameHook>& FrameHooks() {
    static std::vector<App::FrameHook> hooks;
    return hooks;
}

// --check-content: every scene, template and data asset; non-zero on any error.
int RunContentCheck(World& world) {
    const ContentCheckResult r = CheckContent(world);
    for (const auto& n : r.notes) std::fprintf(stderr, "note: %s\n", n.c_str());
    for (const auto& e : r.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    std::printf("content check: %d files in %s, %zu errors\n", r.files, AssetCache::Root().c_str(), r.errors.size());
    return r.errors.empty() ? 0 : 1;
}

// --dump PATH: the object at "Root/Child" (active or not) and its subtree as JSON.
int DumpObject(World& world, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (SceneObject* r : world.roots()) {
        if (r->name() != rootName) continue;
        const SceneObject* found = r;
        if (slash != std::string::npos) {
            Transform* t = r->transform().Find(std::string_view(path).substr(slash + 1));
            found = t ? &t->object() : nullptr;
        }
        if (!found) continue;
        std::fputs(WriteJson(WriteObjectJson(*found, world.FindSystem<ContentLibrary>())).c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "peekshot: --dump: no object at \"%s\"\n", path.c_str());
    return 1;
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
    world.System<Storage>().SetDataDir(Storage::ResolveDataDir(options_.dataDir));
    ContentLibrary::UseContentScenes(world);
    if (options_.checkContent) options_.headless = true;  // the check never needs a window

    for (auto& hook : SetupHooks())
        if (!hook(*this, world)) return 1;
    if (options_.checkContent) return RunContentCheck(world);

    const bool sceneAsked = !options_.scene.empty();
    const std::string first = sceneAsked ? options_.scene : kDefaultScene;
    if (!world.System<SceneManager>().LoadNow(world, first)) {
        if (sceneAsked) return 1;
        Log::Warning("Starting with an empty world: the default scene \"" + first + "\" is not available");
    }

    for (long long frame = 0; !quit_; ++frame) {
        if (options_.frames && frame >= *options_.frames) break;
        world.Frame();
        for (auto& hook : FrameHooks())
            if (!hook(*this, world)) quit_ = true;
    }
    int code = 0;
    if (!options_.dumpPath.empty()) code = DumpObject(world, options_.dumpPath);
    // Preferences changed during the run are kept, as the player expects.
    if (Prefs* prefs = world.FindSystem<Prefs>()) prefs->SaveIfChanged();
    return code;
}

}  // namespace engine
