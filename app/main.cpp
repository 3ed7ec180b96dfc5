// peekshot: the game's executable. Parses the command line, says which game this is and
// which services it runs with, and hands over to the App.
#include <cstdio>
#include <string>

#include "app/Peekshot.h"
#include "engine/app/App.h"
#include "engine/app/AppOptions.h"

int main(int argc, char** argv) {
    const engine::GameInfo game = PeekshotGame();
    engine::AppOptions options;
    std::string error;
    if (engine::ParseAppOptions(argc, argv, options, error) == engine::ParseOutcome::Error) {
        std::fprintf(stderr, "%s: %s\n", game.programName.c_str(), error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::AppUsage(game.programName, game.firstScene).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", game.programName.c_str(), game.version.c_str());
        return 0;
    }
    engine::App app(game, std::move(options));
    // The services the game runs with, in the order they are set up.
    engine::UseSound(app);    // the sound card in a window; recorded when headless
    engine::UseDisplay(app);  // window or offscreen target, scripted input, screenshots
    return app.Run();
}
