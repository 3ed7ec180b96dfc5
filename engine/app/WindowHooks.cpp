// The window's and the sound's part of the run: before the first scene loads, a window
// (or, headless, an offscreen target of the --screen size), the safe area, the input script,
// the screenshots asked for and the sound back end (recorded when headless); after each
// frame, stop when the window was closed.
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
    if (o.headless) {
        rs.SetScreenSize(o.screenWidth, o.screenHeight);
        // Nobody watches a headless run: only frames a screenshot waits for are drawn.
        rs.SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    } else {
        std::string error;
        auto window = Window::Open("Peekshot", o.screenWidth, o.screenHeight, world.time().vSyncCount > 0, error);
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

bool AfterFrame(App&, World& world) {
    const InputSystem* input = world.FindSystem<InputSystem>();
    return !(input && input->quitRequested());
}

bool SetUpSound(App& app, World&) {
    AudioSystem::UseRecordingBackend(app.options().headless);
    return true;
}

const bool g_registered = [] {
    App::AddSetupHook(SetUpSound);
    App::AddSetupHook(SetUpDisplay);
    App::AddFrameHook(AfterFrame);
    return true;
}();
}  // namespace

}  // namespace engine
