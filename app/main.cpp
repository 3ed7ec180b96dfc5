// peekshot: the game's executable. Parses the command line, says which game this is and
// which services it runs with, and hands over to the App.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Autoplay/AutoplayPlayer.h"
#include "app/GameFlags.h"
#include "app/Peekshot.h"
#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "engine/core/World.h"

namespace {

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
    std::string error;
    // The game's flags first; what is left is the engine's.
    std::vector<char*> args(argv, argv + argc);
    GameFlags flags;
    if (!TakeGameFlags(args, flags, error)) {
        std::fprintf(stderr, "%s: %s\n", game.programName.c_str(), error.c_str());
        return 2;
    }
    engine::AppOptions options;
    if (engine::ParseAppOptions(static_cast<int>(args.size()), args.data(), options, error) ==
        engine::ParseOutcome::Error) {
        std::fprintf(stderr, "%s: %s\n", game.programName.c_str(), error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs((engine::AppUsage(game.programName, game.firstScene) + GameUsage()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", game.programName.c_str(), game.version.c_str());
        return 0;
    }
    // The player plays levels: it starts in the game scene unless told otherwise.
    if (flags.autoplay && options.scene.empty()) options.scene = "Game_Scene";
#ifdef __EMSCRIPTEN__
    // In a browser main returns before the first frame; the app must outlive it.
    static engine::App app(game, std::move(options));
#else
    engine::App app(game, std::move(options));
#endif
    UseGameFlags(app, flags);  // before the first scene: the chosen level is in the save
    // The services the game runs with, in the order they are set up.
    engine::UseSound(app);    // the sound card in a window; recorded when headless
    engine::UseDisplay(app);  // window or offscreen target, scripted input, screenshots
    if (flags.autoplay) UseAutoplay(app);
    return app.Run();
}
