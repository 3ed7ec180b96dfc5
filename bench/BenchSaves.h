#pragma once
// Saves the level benchmarks start from, so that a level is played with the loadout a player
// would bring to it.
#include "Persistence/SaveManager.h"

namespace bench {

/// The save of a player who cleared every level before `level` (0-based) and owns the whole
/// shop: the character with the most health, and the dearest gun held down to fire (pistol,
/// SMG or assault rifle; the dearer id on a tie), as tools/autoplay_levels.py chooses them.
SaveData ShopOwnerSave(int level);

}  // namespace bench
