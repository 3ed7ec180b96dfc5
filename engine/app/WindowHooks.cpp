// The window's and the sound's part of the run (UseDisplay, UseSound): before the first
// scene loads, a window (or, headless, an offscreen target of the --screen size), the safe
// area, the input script, the screenshots asked for and the sound back end (recorded when
// headless); after each frame, F11 switches the window to fullscreen and back, and the run
// stops when the window was closed, or with exit code 1 when the input script named a UI
// object that was not there.
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
bool SetUpDisplay(App& app, World& world) {
    const AppOptions& o = app.options();
    RenderSystem& rs = world.System<RenderSystem>();
    InputSystem& input = world.System<InputSystem>();
    rs.SetSafeArea(o.safeArea);
    rs.SetGizmosEnabled(o.gizmos);
    if (o.headless) {
        rs.SetScreenSize(o.screenWidth, o.screenHeight);
        // Nobody watches a headless run: only frames a screenshot waits for are drawn.
        rs.SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    } else {
        std::string error;
        auto window = Window::Open(app.game().title, o.screenWidth, o.screenHeight, world.time().vSyncCount > 0, error);
        if (!window) {
            Log::Error("Could not open the game window (" + error +
                       "). Without a display, run with --headless (or under xvfb-run).");
            return false;
        }
        Log::Info("Window " + std::to_string(o.screenWidth) + "x" + std::to_string(o.screenHeight) + ", " +
                  (window->hardware() ? "hardware" : "software") + " renderer (" + window->driverName() + ")");
        rs.UseWindow(std::move(window));
        input.SetPollPlatformEvents(true);
    }
    if (!o.inputFile.empty()) {
        std::vector<std::string> errors;
        InputScript script = InputScript::Load(o.inputFile, errors);
        if (!errors.empty()) {
            for (const std::string& e : errors) Log::Error(e);
            return false;
        }
        input.SetScript(std::move(script));
    }
    for (const ScreenshotRequest& shot : o.screenshots) rs.ScheduleScreenshot(shot.frame, shot.file);
    return true;
}

// F11: the picture keeps its shape either way; the cameras fit it to the new size with bars.
void ToggleFullscreen(World& world) {
    Window* window = world.System<RenderSystem>().window();
    if (!window) return;  // headless: there is no screen to fill
    const bool on = !window->fullscreen();
    std::string error;
    if (window->SetFullscreen(on, error)) Log::Info(on ? "Fullscreen" : "Windowed");
    else Log::Warning(std::string("Could not ") + (on ? "fill the screen: " : "leave fullscreen: ") + error);
}

bool AfterFrame(App& app, World& world) {
    const InputSystem* input = world.FindSystem<InputSystem>();
    if (!input) return true;
    if (input->keyDown(Key::F11)) ToggleFullscreen(world);
    // A script that named an object the screen did not have tests nothing after that line.
    if (input->scriptFailed()) {
        app.RequestQuit(1);
        return false;
    }
    return !input->quitRequested();
}

}  // namespace

void UseSound(App& app) {
    app.AddSetupHook([](App& a, World& world) {
        world.System<AudioSystem>().UseRecordingBackend(a.options().headless);
        return true;
    });
}

void UseDisplay(App& app) {
    app.AddSetupHook(SetUpDisplay);
    app.AddFrameHook(AfterFrame);
}

}  // namespace engine
