#pragma once
// Who the engine runs: Peekshot's name, first scene, data directory, environment variables
// and its own Assets/ folder (an installed copy's, else the source tree's).
#include "engine/app/App.h"

inline engine::GameInfo PeekshotGame() {
    engine::GameInfo game;
    game.title = "Peekshot";
    game.programName = "peekshot";
    game.version = PEEKSHOT_VERSION;
    game.firstScene = "Main_Scene";
    game.dataDirName = "peekshot";  // ~/.local/share/peekshot
    game.envPrefix = "PEEKSHOT_";    // PEEKSHOT_DATA_DIR, PEEKSHOT_ASSETS_DIR
    // The source tree's, so the executable finds its content from any working directory.
    game.assetsDir = std::string(PEEKSHOT_SOURCE_DIR) + "/Assets";
    // Where `cmake --install` puts them, seen from the installed executable.
    game.installedAssetsDir = PEEKSHOT_INSTALLED_ASSETS;
    return game;
}
