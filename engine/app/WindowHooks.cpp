// The window's and the sound's part of the run (UseDisplay, UseSound): before the first
// scene loads, a window (or, headless, an offscreen target of the --screen size), the safe
// area, the input script, the recording of the run's input, the screenshots asked for and
// the sound back end (recorded when headless); after each frame, F11 switches the window to
// fullscreen and back, and the run stops when the window was closed, or with exit code 1 when
// the input script named a UI object that was not there.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// The command line that plays a recording back headless: what decides the run besides its
// input (the seed, the first scene, the screen and what --add brought in).
std::string ReplayCommand(const App& app) {
    const AppOptions& o = app.options();
    auto FormatNumber = [](float v) {
        char buf[32];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc() ? std::string(buf, end) : std::string("0");
    };
    std::string cmd = app.game().programName + " --headless";
    if (o.seed) cmd += " --seed " + std::to_string(*o.seed);
    if (!o.scene.empty()) cmd += " --scene " + o.scene;
    cmd += " --screen " + std::to_string(o.screenWidth) + "x" + std::to_string(o.screenHeight);
    if (o.safeArea)
        cmd += " --safe-area " + FormatNumber(o.safeArea->x) + "," + FormatNumber(o.safeArea->y) + "," +
               FormatNumber(o.safeArea->width) + "," + FormatNumber(o.safeArea->height);
    for (const std::string& t : o.addTemplates) cmd += " --add " + t;
    return cmd + " --input " + o.recordFile;
}

// --record FILE: every pointer and key event of the run goes to FILE as a script line the
// moment it takes effect, flushed at once, so a run that ends badly is written down up to
// its last frame. In a window every frame then counts 1/60 s, as headless, so the replay
// sees the same times; the window holds 60 frames a second, so the game still runs at its
// own speed.
//
// The file is made new (a link at the path is replaced, not followed; a folder or a device
// there is refused, as is a folder that is not there), and every line is checked as it is
// written: a recording that could not be written whole ends the run with exit code 1.
struct Recording {
    int fd = -1;
    std::string path;
    std::string line;
    bool failed = false;
    ~Recording() {
        if (fd >= 0) ::close(fd);
    }
    bool Write(std::string_view text) {
        if (failed) return false;
        if (WriteAllBytes(fd, text)) return true;
        failed = true;
        Log::Error("--record: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
};

bool StartRecording(App& app, World& world) {
    const AppOptions& o = app.options();
    auto out = std::make_shared<Recording>();
    out->path = o.recordFile;
    std::string error;
    out->fd = CreateReplacingFile(o.recordFile, &error);
    if (out->fd < 0) {
        Log::Error("--record: " + error);
        return false;
    }
    const std::string header = "# " + app.game().programName + " " + app.game().version +
                               ": the pointer and key events of a run, by frame (docs/input-script.md).\n" +
                               "# Play it back with a copy of the save the run started from (--data-dir):\n" +
                               "#   " + ReplayCommand(app) + "\n";
    if (!out->Write(header)) return false;
    if (!o.headless) world.SetFixedFrameTime(1.0f / 60.0f);
    world.System<InputSystem>().SetRecorder([out](const ScriptedEvent& e) {
        out->line = InputScript::FormatLine(e);
        out->line += '\n';
        out->Write(out->line);
    });
    app.AddFrameHook([out](App& a, World&) {
        if (!out->failed) return true;
        a.RequestQuit(1);
        return false;
    });
    return true;
}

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
        // A script that cannot be read (missing, endless, past the limits) is a bad command
        // line, and ends the run as a bad flag does.
        std::string text, error;
        if (!InputScript::ReadFile(o.inputFile, text, error)) {
            Log::Error(error);
            app.RequestQuit(2);
            return false;
        }
        std::vector<std::string> errors;
        InputScript script = InputScript::Parse(text, o.inputFile, errors);
        if (!errors.empty()) {
            for (const std::string& e : errors) Log::Error(e);
            return false;
        }
        input.SetScript(std::move(script));
    }
    if (!o.recordFile.empty() && !StartRecording(app, world)) return false;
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
    // A --screenshot that could not be written is a run whose work failed.
    if (const RenderSystem* rs = world.FindSystem<RenderSystem>(); rs && rs->failedScheduledScreenshots() > 0) {
        app.RequestQuit(1);
        return false;
    }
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
