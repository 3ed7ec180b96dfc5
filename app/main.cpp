// peekshot: the game's executable. Parses the command line, says which game this is and
// which services it runs with, and hands over to the App.
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameFlags.h"
#include "app/Peekshot.h"
#include "engine/app/App.h"
#include "engine/app/AppOptions.h"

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
    engine::App app(game, std::move(options));
    UseGameFlags(app, flags);  // before the first scene: the chosen level is in the save
    // The services the game runs with, in the order they are set up.
    engine::UseSound(app);    // the sound card in a window; recorded when headless
    engine::UseDisplay(app);  // window or offscreen target, scripted input, screenshots
    return app.Run();
}
