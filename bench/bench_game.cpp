/*
 * Builds what a level benchmark starts from: a folder for its saves, a world that reads the source
 * tree's assets, and a late-game save worked out from the character and weapon catalogues. The
 * caller makes the folder first and passes it to the world. The save is plain data that touches no
 * world, so the caller still has to store it.
 */
#include "BenchGame.h"

#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"

namespace bench {
namespace {

// The catalogue items of `path` (under Assets/), or none when it cannot be read.
nlohmann::json CatalogueItems(const std::string& path) {
    std::ifstream in(std::string(PEEKSHOT_SOURCE_DIR) + "/Assets/" + path);
    // With exceptions off, a missing or malformed file gives a discarded value, which the next
    // line turns into an empty list.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("items") || !doc["items"].is_array()) return nlohmann::json::array();
    return doc["items"];
}

}  // namespace

std::filesystem::path ScratchDataDir(std::string_view name) {
    namespace fs = std::filesystem;
    std::random_device rd;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The random number keeps runs at the same time out of each other's saves. Nothing here
    // deletes the folder, so that is left to the caller.
    fs::path dir = base / ("peekshot-" + std::string(name) + "-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

std::unique_ptr<engine::World> GameWorld(const std::filesystem::path& dataDir) {
    using namespace engine;
    auto world = std::make_unique<World>();
    World& w = *world;
    w.SetFixedFrameTime(1.0f / 60.0f);
    w.System<Storage>().SetDataDir(dataDir.string());
    const std::string shipped = std::string(PEEKSHOT_SOURCE_DIR) + "/Assets";
    w.System<AssetStore>().SetRoot(shipped);
    w.System<AssetStore>().SetShippedRoot(shipped);
    ContentLibrary::UseContentScenes(w);
    w.System<AudioSystem>().UseRecordingBackend(true);
    w.System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    return world;
}

SaveData ShopOwnerSave(int level) {
    SaveData save;
    save.unlockedCharacterIds.clear();
    save.unlockedWeaponIds.clear();
    // Starting at -1 lets an entry with health or price 0 still win over the default selection.
    int bestHealth = -1, bestPrice = -1;
    for (const auto& c : CatalogueItems("Data/Main.characters.json")) {
        const int id = c.value("id", 0);
        save.unlockedCharacterIds.push_back(id);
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
        // At equal price the higher id wins whatever the file order: of ids 3, 5 and 4 at one
        // price, 5 stays selected.
        if (held && (price > bestPrice || (price == bestPrice && id > save.selectedWeaponId))) {
            bestPrice = price;
            save.selectedWeaponId = id;
        }
    }
    for (int i = 0; i < level; ++i) save.clearedLevelIds.push_back(i);
    save.lastSelectedLevelId = level;
    return save;
}

}  // namespace bench
