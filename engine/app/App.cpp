#include "engine/app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
// --check-content: every scene, template and data asset; non-zero on any error.
int RunContentCheck(World& world) {
    const ContentCheckResult r = CheckContent(world);
    for (const auto& n : r.notes) std::fprintf(stderr, "note: %s\n", n.c_str());
    for (const auto& e : r.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    std::printf("content check: %d files in %s, %zu errors\n", r.files, AssetCache::Root().c_str(), r.errors.size());
    return r.errors.empty() ? 0 : 1;
}

// --dump PATH: the object at "Root/Child" (active or not) and its subtree as JSON.
int DumpObject(World& world, const std::string& path, const std::string& program) {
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
    std::fprintf(stderr, "%s: --dump: no object at \"%s\"\n", program.c_str(), path.c_str());
    return 1;
}
}  // namespace

App::App(GameInfo game, AppOptions options) : game_(std::move(game)), options_(std::move(options)) {}
App::~App() = default;

const char* App::Env(const std::string& name) const { return std::getenv((game_.envPrefix + name).c_str()); }

int App::Run() {
    World world;
    if (options_.headless) world.SetFixedFrameTime(1.0f / 60.0f);
    // A seed of its own is drawn once and kept, so what the run writes down (--record) can name it.
    if (!options_.seed) options_.seed = static_cast<unsigned long long>(std::random_device{}());
    world.random().Seed(*options_.seed);
    AssetStore& assets = world.System<AssetStore>();
    std::string installed;
    if (const std::string exe = Storage::ExecutableDir(); !exe.empty() && !game_.installedAssetsDir.empty())
        installed = exe + "/" + game_.installedAssetsDir;
    if (!installed.empty() && !std::filesystem::is_directory(installed)) installed.clear();
    assets.SetRoot(FindAssetsRoot(Env("ASSETS_DIR"), game_.assetsDir, installed));
    assets.SetShippedRoot(installed.empty() ? game_.assetsDir : installed);
    const std::string dataDir = Storage::ResolveDataDir(options_.dataDir, Env("DATA_DIR"), std::getenv("XDG_DATA_HOME"),
                                                        std::getenv("HOME"), game_.dataDirName);
    if (dataDir.empty())
        Log::Error("No data directory: set --data-dir, " + game_.envPrefix + "DATA_DIR or HOME");
    world.System<Storage>().SetDataDir(dataDir);
    ContentLibrary::UseContentScenes(world);
    if (options_.checkContent) options_.headless = true;  // the check never needs a window
    // A game with no content would start an empty world nobody asked for: a content folder
    // that is not there, not a folder or empty ends the run (the check says so itself).
    if (std::string why; !options_.checkContent && !ContentFolderUsable(assets.root(), why)) {
        Log::Error(why + " (set " + game_.envPrefix + "ASSETS_DIR to the game's Assets folder)");
        return 1;
    }

    // A setup that fails ends the run with the code it asked for (RequestQuit), else 1.
    for (auto& hook : setupHooks_)
        if (!hook(*this, world)) return exitCode_ != 0 ? exitCode_ : 1;
    if (options_.checkContent) return RunContentCheck(world);

    const bool sceneAsked = !options_.scene.empty();
    const std::string first = sceneAsked ? options_.scene : game_.firstScene;
    if (!world.System<SceneManager>().LoadNow(world, first)) {
        if (sceneAsked) return 1;
        Log::Warning("Starting with an empty world: the default scene \"" + first + "\" is not available");
    }

    // Development aids asked for on the command line join the first scene and outlive it.
    for (const std::string& path : options_.addTemplates) {
        SceneObject* original = world.System<ContentLibrary>().LoadTemplate(path);
        if (!original) return 1;  // its errors are logged
        KeepAcrossScenes(Instantiate(world, *original));
    }

    for (long long frame = 0; !quit_; ++frame) {
        if (options_.frames && frame >= *options_.frames) break;
        world.Frame();
        for (auto& hook : frameHooks_)
            if (!hook(*this, world)) quit_ = true;
    }
    int code = exitCode_;
    if (!options_.dumpPath.empty() && DumpObject(world, options_.dumpPath, game_.programName) != 0) code = 1;
    // Preferences changed during the run are kept, as the player expects.
    if (Prefs* prefs = world.FindSystem<Prefs>()) prefs->SaveIfChanged();
    return code;
}

}  // namespace engine
