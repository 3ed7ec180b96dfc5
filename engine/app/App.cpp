#include "engine/app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/app/FrameStats.h"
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

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
const App* g_pageApp = nullptr;  // the app the page runs (one a page)
#endif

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
    // Without a slash, find gives npos and substr takes the whole path as the root's name.
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (SceneObject* r : world.roots()) {
        if (r->name() != rootName) continue;
        const SceneObject* found = r;
        if (slash != std::string::npos) {
            Transform* t = r->transform().Find(std::string_view(path).substr(slash + 1));
            found = t ? &t->object() : nullptr;
        }
        // A root of the right name that lacks the child does not end the search, since a later
        // root may bear the same name.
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
    // On the heap and kept by the app: in a browser the frames run after Run has returned.
    world_ = std::make_unique<World>();
    World& world = *world_;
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

    // The times are kept without taking heap in the frames they measure.
    if (options_.frameStats)
        frameMs_.reserve(std::min<size_t>(options_.frames ? static_cast<size_t>(*options_.frames) : 0, 1 << 20) + (1 << 12));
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

#ifdef __EMSCRIPTEN__
    // The browser owns the frame: it calls one a screen refresh (requestAnimationFrame), and
    // Run returns to it at once. Nothing on this stack may be used by a frame.
    g_pageApp = this;
    emscripten_set_main_loop_arg([](void* self) { static_cast<App*>(self)->BrowserFrame(); }, this, 0, 0);
    return 0;
#else
    while (Step()) {
    }
    const int code = Finish();
    world_.reset();
    return code;
#endif
}

bool App::Step() {
    if (quit_ || (options_.frames && frame_ >= *options_.frames)) return false;
    World& world = *world_;
    const auto start = std::chrono::steady_clock::now();
    world.Frame();
    ++frame_;
    for (auto& hook : frameHooks_)
        if (!hook(*this, world)) quit_ = true;
    if (options_.frameStats)
        frameMs_.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
    return true;
}

int App::Finish() {
    World& world = *world_;
    int code = exitCode_;
    if (!options_.dumpPath.empty() && DumpObject(world, options_.dumpPath, game_.programName) != 0) code = 1;
    // Preferences changed during the run are kept, as the player expects.
    if (Prefs* prefs = world.FindSystem<Prefs>()) prefs->SaveIfChanged();
    if (options_.frameStats) {
        std::printf("%s\n", FormatFrameTimes(SummariseFrameTimes(frameMs_)).c_str());
        std::fflush(stdout);
    }
    return code;
}

#ifdef __EMSCRIPTEN__
const std::string& App::ActiveScene() const {
    static const std::string none;
    return world_ ? world_->activeScene() : none;
}

void App::BrowserFrame() {
    if (Step()) {
        // A page is never quit: it is closed, or dropped by the phone in the background.
        // So a changed preference is written at the end of the frame it changed in.
        if (Prefs* prefs = world_->FindSystem<Prefs>()) prefs->SaveIfChanged();
        return;
    }
    emscripten_cancel_main_loop();
    const int code = Finish();
    std::printf("%s: the run is over (exit code %d)\n", game_.programName.c_str(), code);
    std::fflush(stdout);
    // The page shows it and keeps the world as it was; nothing runs after this.
    emscripten_run_script(("if (Module.onRunOver) Module.onRunOver(" + std::to_string(code) + ")").c_str());
}
#endif

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page (and its tests) may ask which scene is showing: "" before the first one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* peekshot_active_scene() {
    return engine::g_pageApp ? engine::g_pageApp->ActiveScene().c_str() : "";
}
#endif
