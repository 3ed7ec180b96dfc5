// peekshot: the game's executable. Parses the command line and hands over to the App.
#include <cstdio>
#include <string>

#include "engine/app/App.h"
#include "engine/app/AppOptions.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (engine::ParseAppOptions(argc, argv, options, error) == engine::ParseOutcome::Error) {
        std::fprintf(stderr, "peekshot: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::AppUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("peekshot %s\n", engine::AppVersion());
        return 0;
    }
    engine::App app(std::move(options));
    return app.Run();
}
