#pragma once
// The game as the level benchmarks run it: a world set up as the game's, its saves in a
// scratch folder, and the save a level is played from.
#include <filesystem>
#include <memory>
#include <string_view>

#include "Persistence/SaveManager.h"
#include "engine/core/World.h"

namespace bench {

/// A new, empty folder for one run's saves: in memory where there is a memory file system
/// (/dev/shm), so the disk's flush time is not counted as the engine's; else the temp folder.
std::filesystem::path ScratchDataDir(std::string_view name);

/// A world set up as the game's: fixed 1/60 s frames, saves in `dataDir`, the shipped assets
/// and content scenes, sound recorded instead of played, frames drawn only when a screenshot
/// waits for them. Seed, screen size and draw mode are the caller's to change.
std::unique_ptr<engine::World> GameWorld(const std::filesystem::path& dataDir);

/// The save of a player who cleared every level before `level` (0-based) and owns the whole
/// shop: the character with the most health, and the dearest gun held down to fire (pistol,
/// SMG or assault rifle; the dearer id on a tie), as tools/autoplay_levels.py chooses them.
SaveData ShopOwnerSave(int level);

}  // namespace bench
