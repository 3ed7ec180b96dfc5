// What a run writes for its flags (--record, --screenshot): the file named, made new, and
// written whole, or the run ends with exit code 1 and a message naming the path and why.
// Nothing else is ever written: not what a link at the path points at, not a missing folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "support/FullDisk.h"
#include "support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A headless run of a few frames with an empty world, `setUp` filling in its flags.
struct OneRun {
    engine::testing::TestWorld scratch;  // only for its fresh folder
    fs::path dir = scratch.dataDir();
    int Go(const std::function<void(AppOptions&)>& setUp) {
        AppOptions o;
        o.headless = true;
        o.frames = 4;
        o.dataDir = (dir / "data").string();
        o.screenWidth = 60;
        o.screenHeight = 100;
        setUp(o);
        GameInfo game;
        game.programName = "peekshot";
        game.firstScene = "No_Scene";
        App app(game, o);
        UseDisplay(app);
        return app.Run();
    }
};

}  // namespace

TEST(AppOutputs, AFlagWhoseFileCannotBeWrittenEndsTheRunWithCode1) {
    struct Case {
        const char* name;
        bool record;        // --record, else --screenshot 1:
        const char* file;   // under the run's folder
        const char* error;  // the message's end after the path
        void (*plant)(const fs::path& dir);
        bool fullDisk = false;
    };
    const Case cases[] = {
        {"recording into a folder that is not there", true, "no/such/run.txt", "", nullptr},
        {"recording over a folder", true, "taken", ": a folder is there", [](const fs::path& d) { fs::create_directory(d / "taken"); }},
        {"recording over a pipe", true, "pipe", ": not a regular file", [](const fs::path& d) { ::mkfifo((d / "pipe").c_str(), 0644); }},
        {"recording on a full disk", true, "run.txt", "", nullptr, true},
        {"screenshot into a folder that is not there", false, "no/such/shot.png", "", nullptr},
        {"screenshot over a folder", false, "taken", ": a folder is there", [](const fs::path& d) { fs::create_directory(d / "taken"); }},
        {"screenshot on a full disk", false, "shot.png", "", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneRun run;
        if (c.plant) c.plant(run.dir);
        const std::string path = (run.dir / c.file).string();
        LogCapture log;
        int code = 0;
        {
            std::unique_ptr<engine::testing::FullDisk> full;
            if (c.fullDisk) full = std::make_unique<engine::testing::FullDisk>();
            code = run.Go([&](AppOptions& o) {
                if (c.record) o.recordFile = path;
                else o.screenshots.push_back({1, path});
            });
        }
        EXPECT_EQ(code, 1);
        // The one error that names the file (the empty world's missing scene says its own).
        std::vector<std::string> errors;
        for (const std::string& e : log.Messages(LogLevel::Error))
            if (e.find(path) != std::string::npos) errors.push_back(e);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log.Messages(LogLevel::Error));
        EXPECT_NE(errors[0].find(path + c.error), std::string::npos) << errors[0];
        if (!*c.error) {
            EXPECT_NE(errors[0].find(path + ": "), std::string::npos) << "and why: " << errors[0];
        }
        EXPECT_FALSE(fs::exists(run.dir / "no")) << "no folder is made";
    }
}

// A link at the path is replaced by the new file; the file it pointed at is untouched.
TEST(AppOutputs, ALinkAtTheOutputPathIsReplacedNotWrittenThrough) {
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "--record" : "--screenshot");
        OneRun run;
        const fs::path victim = run.dir / "victim.txt";
        std::ofstream(victim) << "kept";
        const fs::path out = run.dir / "out";
        fs::create_symlink(victim, out);
        EXPECT_EQ(run.Go([&](AppOptions& o) {
            if (record) o.recordFile = out.string();
            else o.screenshots.push_back({1, out.string()});
        }),
                  0);
        EXPECT_EQ(ReadAll(victim), "kept");
        EXPECT_FALSE(fs::is_symlink(out));
        const std::string written = ReadAll(out);
        EXPECT_EQ(written.substr(0, record ? 2 : 4), record ? "# " : "\x89PNG");
    }
}

// With no display a window is refused, naming why (the run then says to use --headless and
// ends with exit code 1), unless a driver was asked for by SDL_VIDEODRIVER. Each case runs
// in a child process, so the environment and SDL's state are its own.
TEST(AppOutputs, NoDisplayIsNoWindowUnlessADriverWasAskedFor) {
    const struct {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER, or null
        bool opens;
    } cases[] = {
        {"no display at all", nullptr, false},
        {"the offscreen driver asked for", "offscreen", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (c.driver) ::setenv("SDL_VIDEODRIVER", c.driver, 1);
            else ::unsetenv("SDL_VIDEODRIVER");
            std::string error;
            const bool opened = Window::Open("t", 60, 100, false, error) != nullptr;
            const bool said = error.find("no display") != std::string::npos;
            ::_exit(opened == c.opens && (opened || said) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
