/*
 * Derives a well-equipped player's save from the two shipped catalogues, in one pass over each:
 * every id is unlocked, and the best entry so far is kept as the selection. A catalogue that
 * cannot be read counts as empty, which leaves its unlock list empty and its selection at the
 * default.
 */
#include "BenchSaves.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace bench {
namespace {

// The catalogue items of `path` (under Assets/), or none when it cannot be read.
nlohmann::json CatalogueItems(const std::string& path) {
    std::ifstream in(std::string(PEEKSHOT_SOURCE_DIR) + "/Assets/" + path);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("items") || !doc["items"].is_array()) return nlohmann::json::array();
    return doc["items"];
}

}  // namespace

SaveData ShopOwnerSave(int level) {
    SaveData save;
    save.unlockedCharacterIds.clear();
    save.unlockedWeaponIds.clear();
    int bestHealth = -1, bestPrice = -1;
    for (const auto& c : CatalogueItems("Data/Main.characters.json")) {
        const int id = c.value("id", 0);
        save.unlockedCharacterIds.push_back(id);
        // The strict comparison keeps the earlier character when two have the same health.
        if (c.value("maxHealth", 0) > bestHealth) {
            bestHealth = c.value("maxHealth", 0);
            save.selectedCharacterId = id;
        }
    }
    for (const auto& w : CatalogueItems("Data/Main.weapons.json")) {
        const int id = w.value("id", 0);
        save.unlockedWeaponIds.push_back(id);
        const std::string type = w.value("weaponType", "");
        const bool held = type == "Pistol" || type == "SMG" || type == "Assault_rifle";
        const int price = w.value("price", 0);
        if (held && (price > bestPrice || (price == bestPrice && id > save.selectedWeaponId))) {
            bestPrice = price;
            save.selectedWeaponId = id;
        }
    }
    // Level 0 adds nothing; level 39 adds 0 to 38, so the level to be played is itself not yet
    // cleared.
    for (int i = 0; i < level; ++i) save.clearedLevelIds.push_back(i);
    save.lastSelectedLevelId = level;
    return save;
}

}  // namespace bench
