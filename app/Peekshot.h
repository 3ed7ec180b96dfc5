#pragma once
// Who the engine runs: Peekshot's name, first scene, data directory, environment variables
// and its own Assets/ folder.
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
    return game;
}
