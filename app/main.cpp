// peekshot: the game's executable. Parses the command line, says which game this is and
// which services it runs with, and hands over to the App.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AutoplayPlayer.h"
#include "app/Peekshot.h"
#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "engine/core/World.h"

namespace {

// The game's own flags; the engine reads the rest.
struct GameFlags {
    bool autoplay = false;
};

constexpr const char* kGameUsage =
    "  --autoplay              the game plays itself through the touch strip, from the game\n"
    "                          scene on, printing one JSON line per level run; headless it\n"
    "                          plays one level and exits 0 on a clear, 1 on a loss\n";

// Takes the game's flags out of argv; what is left goes to the engine.
std::vector<const char*> TakeGameFlags(int argc, char** argv, GameFlags& flags) {
    std::vector<const char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--autoplay") flags.autoplay = true;
        else rest.push_back(argv[i]);
    }
    return rest;
}

// --autoplay: the player plays in the world, its reports go to stdout as they come, and a
// headless run ends with the first level's result.
void UseAutoplay(engine::App& app) {
    app.AddSetupHook([](engine::App& a, engine::World& world) {
        world.System<AutoplayPlayer>().settings().playOn = !a.options().headless;
        return true;
    });
    auto printed = std::make_shared<size_t>(0);
    app.AddFrameHook([printed](engine::App& a, engine::World& world) {
        const AutoplayPlayer& bot = world.System<AutoplayPlayer>();
        for (; *printed < bot.reports().size(); ++*printed)
            std::printf("%s\n", AutoplayPlayer::ReportJson(bot.reports()[*printed]).c_str());
        std::fflush(stdout);
        if (bot.done()) {
            a.RequestQuit(bot.ExitCode());
            return false;
        }
        // Out of frames before the level was over: that is no clear.
        if (a.options().frames && world.time().frameCount >= *a.options().frames && bot.reports().empty()) {
            std::fprintf(stderr, "%s: --autoplay: the level was not over after %lld frames\n",
                         a.game().programName.c_str(), *a.options().frames);
            a.RequestQuit(1);
        }
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const engine::GameInfo game = PeekshotGame();
    GameFlags flags;
    const std::vector<const char*> engineArgs = TakeGameFlags(argc, argv, flags);
    engine::AppOptions options;
    std::string error;
    if (engine::ParseAppOptions(static_cast<int>(engineArgs.size()), engineArgs.data(), options, error) ==
        engine::ParseOutcome::Error) {
        std::fprintf(stderr, "%s: %s\n", game.programName.c_str(), error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::AppUsage(game.programName, game.firstScene).c_str(), stdout);
        std::fputs(kGameUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", game.programName.c_str(), game.version.c_str());
        return 0;
    }
    // The player plays levels: it starts in the game scene unless told otherwise.
    if (flags.autoplay && options.scene.empty()) options.scene = "Game_Scene";
    engine::App app(game, std::move(options));
    // The services the game runs with, in the order they are set up.
    engine::UseSound(app);    // the sound card in a window; recorded when headless
    engine::UseDisplay(app);  // window or offscreen target, scripted input, screenshots
    if (flags.autoplay) UseAutoplay(app);
    return app.Run();
}
