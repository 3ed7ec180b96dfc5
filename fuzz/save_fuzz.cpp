// The save file as a player might leave it after editing it by hand: whatever save.json
// holds, loading hands back a whole record, and that record saves and loads back unchanged.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

namespace {

bool Owns(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool Same(const SaveData& a, const SaveData& b) {
    return a.selectedCharacterId == b.selectedCharacterId && a.selectedWeaponId == b.selectedWeaponId &&
           a.gold == b.gold && a.unlockedWeaponIds == b.unlockedWeaponIds &&
           a.unlockedCharacterIds == b.unlockedCharacterIds && a.clearedLevelIds == b.clearedLevelIds &&
           a.lastSelectedLevelId == b.lastSelectedLevelId;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    engine::testing::TestWorld& tw = fuzz::SharedWorld();
    const fs::path path = SaveManager::SavePath();
    fs::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const SaveData loaded = SaveManager::Load();
    // Whatever the file held, the record is one every player can play with.
    FUZZ_CHECK(Owns(loaded.unlockedWeaponIds, 0), "weapon 0 not owned");
    FUZZ_CHECK(Owns(loaded.unlockedCharacterIds, 0), "character 0 not owned");
    FUZZ_CHECK(loaded.lastSelectedLevelId >= 0, "negative level");
    // A file refused as damaged is kept beside the new one, never lost.
    const bool refused = tw.log().Count(engine::LogLevel::Error) > 0;
    std::error_code ec;
    if (refused && size > 0) FUZZ_CHECK(fs::exists(path.string() + ".damaged", ec), "damaged file not kept");

    // What was handed out is what the next run reads back.
    tw.log().Clear();
    SaveManager::Save(loaded);
    FUZZ_CHECK(tw.log().Count(engine::LogLevel::Error) == 0, "saving a loaded record failed");
    const SaveData again = SaveManager::Load();
    FUZZ_CHECK(tw.log().Count(engine::LogLevel::Error) == 0, "a record just saved does not load");
    FUZZ_CHECK(Same(loaded, again), "the record changed between save and load");

    fs::remove(path.string() + ".damaged", ec);
    return 0;
}
