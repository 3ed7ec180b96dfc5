#pragma once
// GameTestWorld: a TestWorld whose temporary data directory is the game's persistent
// data directory, so every test starts without a save file.
#include <cstdlib>

#include "support/TestWorld.h"

class GameTestWorld : public engine::testing::TestWorld {
public:
    GameTestWorld() { setenv("PEEKSHOT_DATA_DIR", dataDir().c_str(), 1); }
};
