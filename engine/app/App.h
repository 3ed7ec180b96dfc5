#pragma once
// App: the program around the world. Parses nothing itself (see AppOptions); sets up
// the world from the options, loads the first scene and runs frames until asked to stop.
#include <functional>
#include <string>

#include "engine/app/AppOptions.h"

namespace engine {

class World;

class App {
public:
    /// An app for the parsed command line; nothing happens until Run.
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs the program and returns its exit code.
    int Run();

    /// Hooks for services that take part in the run (window, audio, scripted input),
    /// called once the world exists / after each frame. Return false to stop the loop.
    using SetupHook = std::function<bool(App&, World&)>;
    using FrameHook = std::function<bool(App&, World&)>;
    /// Adds a hook for every later Run (hooks register while the program starts).
    static void AddSetupHook(SetupHook hook);
    static void AddFrameHook(FrameHook hook);

    /// The command line it runs with.
    const AppOptions& options() const { return options_; }
    /// Asks the loop to stop after the current frame (window closed, quit key).
    void RequestQuit() { quit_ = true; }

    /// Scene the app starts in when --scene is not given.
    static constexpr const char* kDefaultScene = "Main_Scene";

private:
    AppOptions options_;
    bool quit_ = false;
};

}  // namespace engine
