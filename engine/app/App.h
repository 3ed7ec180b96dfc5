#pragma once
// App: the program around the world. Parses nothing itself (see AppOptions); sets up
// the world from the options, loads the first scene and runs frames until asked to stop.
// The executable says which game it is (GameInfo) and which services take part in the run
// (UseSound, UseDisplay, or hooks of its own).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"

namespace engine {

class World;

/// What the engine is told of the game it runs; the executable fills it in.
struct GameInfo {
    std::string title;        // the window's title
    std::string programName;  // the executable's name, in messages and --help
    std::string version;      // printed by --version
    std::string firstScene;   // the scene a run starts in without --scene
    std::string dataDirName;  // the data directory's name under $XDG_DATA_HOME or ~/.local/share
    std::string envPrefix;    // prefix of the environment variables read: <prefix>DATA_DIR, <prefix>ASSETS_DIR
    std::string assetsDir;    // the game's own Assets/ folder, used when ./Assets is not there
    // An installed copy's Assets/ folder, relative to the executable's directory
    // ("../share/<game>/Assets"); when it is there it is the game's own, before ./Assets.
    std::string installedAssetsDir;
};

class App {
public:
    /// An app running `game` with the parsed command line; nothing happens until Run.
    App(GameInfo game, AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs the program and returns its exit code. In a browser it returns 0 once the world
    /// is set up and the first scene loaded; the browser then calls the frames, and the page
    /// is told the exit code when the run ends (Module.onRunOver).
    int Run();

    /// Hooks for services that take part in the run (window, audio, scripted input),
    /// called once the world exists / after each frame, in the order added. Return false to
    /// stop: a setup hook ends the run with exit code 1 (or the one it gave RequestQuit),
    /// a frame hook after that frame.
    using SetupHook = std::function<bool(App&, World&)>;
    using FrameHook = std::function<bool(App&, World&)>;
    /// Adds a hook to this app's Run (before it starts).
    void AddSetupHook(SetupHook hook) { setupHooks_.push_back(std::move(hook)); }
    void AddFrameHook(FrameHook hook) { frameHooks_.push_back(std::move(hook)); }

    /// The game it runs.
    const GameInfo& game() const { return game_; }
    /// The command line it runs with.
    const AppOptions& options() const { return options_; }
    /// Asks the loop to stop after the current frame (window closed, quit key); a non-zero
    /// `exitCode` becomes the program's (a scripted run that went wrong).
    void RequestQuit(int exitCode = 0) {
        quit_ = true;
        if (exitCode != 0) exitCode_ = exitCode;
    }

#ifdef __EMSCRIPTEN__
    /// The scene the world shows ("" before the first); the page asks it.
    const std::string& ActiveScene() const;
#endif

    /// The value of the game's environment variable <prefix><name>, or null when unset.
    const char* Env(const std::string& name) const;

private:
    /// One frame and the frame hooks; false (and nothing run) once the run is over.
    bool Step();
    /// What the end of a run does (--dump, preferences); the exit code.
    int Finish();
#ifdef __EMSCRIPTEN__
    void BrowserFrame();
#endif

    GameInfo game_;
    AppOptions options_;
    std::unique_ptr<World> world_;
    long long frame_ = 0;
    std::vector<float> frameMs_;  // --frame-stats: each frame's time
    std::vector<SetupHook> setupHooks_;
    std::vector<FrameHook> frameHooks_;
    bool quit_ = false;
    int exitCode_ = 0;
};

/// Sound takes part in the run: the sound card in a window, recorded when headless (or
/// when the card will not open).
void UseSound(App& app);
/// The screen takes part in the run: a window (or, headless, an offscreen target of the
/// --screen size), the safe area, the --input script and the --screenshot captures; the run
/// stops when the window is closed.
void UseDisplay(App& app);

}  // namespace engine
