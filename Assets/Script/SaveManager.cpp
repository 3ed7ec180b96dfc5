#include "SaveManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Storage.h"

using namespace engine;

namespace fs = std::filesystem;

// ---- SaveData -----------------------------------------------------------------------------

SaveData::SaveData() {
    // Every player starts owning the first weapon and the first character.
    unlockedWeaponIds.push_back(0);
    unlockedCharacterIds.push_back(0);
}

bool SaveData::IsLevelCleared(int levelId) const {
    return std::find(clearedLevelIds.begin(), clearedLevelIds.end(), levelId) != clearedLevelIds.end();
}

void SaveData::MarkLevelCleared(int levelId) {
    if (!IsLevelCleared(levelId)) clearedLevelIds.push_back(levelId);
}

void SaveData::Describe(Reflect<SaveData>& r) {
    r.Field("selectedCharacterId", &SaveData::selectedCharacterId);
    r.Field("selectedWeaponId", &SaveData::selectedWeaponId);
    r.Field("gold", &SaveData::gold);
    r.Field("unlockedWeaponIds", &SaveData::unlockedWeaponIds);
    r.Field("unlockedCharacterIds", &SaveData::unlockedCharacterIds);
    r.Field("clearedLevelIds", &SaveData::clearedLevelIds);
    r.Field("lastSelectedLevelId", &SaveData::lastSelectedLevelId);
}

// ---- reading and writing the text ---------------------------------------------------------

namespace {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    // A directory opens as a stream that reads nothing; it must not pass for an empty save.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = path + " is not a readable file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text = buffer.str();
    return true;
}

// Reads the members we know into `data`. A member that is missing (or null) keeps the
// field's blank value; members we do not know are ignored, so an older or newer file still
// loads. A member of the wrong kind makes the whole file unreadable: half a record would
// hand the player somebody else's progress.
bool ReadRecord(const Json& json, SaveData& data, std::string& error) {
    if (!json.is_object()) {
        error = "expected a JSON object, got " + detail::JsonKind(json);
        return false;
    }
    LoadContext ctx;
    ctx.file = SaveManager::SavePath();
    const TypeInfo& type = RecordType<SaveData>();
    for (const FieldInfo& field : type.fields) {
        auto member = json.find(field.name);
        if (member == json.end() || member->is_null()) continue;
        FieldScope scope(ctx, field.name);
        field.type->Load(*member, field.Address(&data), ctx);
    }
    if (!ctx.Ok()) {
        error = ctx.errors.front();
        return false;
    }
    return true;
}

}  // namespace

// ---- SaveManager --------------------------------------------------------------------------

std::string SaveManager::SavePath() {
    // Follows the world's data directory: tests give each world its own.
    return (fs::path(World::Current().System<Storage>().DataDir()) / "Full" / "save.json").string();
}

void SaveManager::LogSavePath() { Log::Info("[SaveManager] 저장 파일 경로: " + SavePath()); }

void SaveManager::KeepDamagedCopy(const std::string& path) {
    std::error_code ec;
    fs::copy_file(path, path + ".damaged", fs::copy_options::overwrite_existing, ec);
    if (ec) Log::Error("[SaveManager] 손상된 저장 파일 보관 실패: " + ec.message());
}

SaveData SaveManager::Load() {
    const std::string path = SavePath();

    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (!exists && !ec) {
        // First start: nothing is written until the first save.
        Log::Info("[SaveManager] 저장 파일 없음 → 기본 SaveData 반환");
        SaveData fresh;
        Normalize(fresh);
        return fresh;
    }

    std::string error;
    if (ec) error = ec.message();
    std::string text;
    if (error.empty() && ReadWholeFile(path, text, error)) {
        if (IsBlank(text)) {
            // An empty file holds no record: start from a fresh one.
            SaveData fresh;
            Normalize(fresh);
            return fresh;
        }
        Json json;
        bool parsed = false;
        try {
            json = Json::parse(text);
            parsed = true;
        } catch (const Json::exception& e) {
            error = e.what();  // names the line and column
        }
        if (!parsed) {
            // reported below
        } else if (json.is_null()) {
            SaveData fresh;
            Normalize(fresh);
            return fresh;
        } else {
            SaveData data;
            // Missing members read as blank (0, empty lists); Normalize gives back what
            // every player owns.
            data.unlockedWeaponIds.clear();
            data.unlockedCharacterIds.clear();
            if (ReadRecord(json, data, error)) {
                Normalize(data);
                return data;
            }
        }
    }

    // A damaged file stays where it is until the next save replaces it. The game saves
    // again within moments, so a copy beside it keeps the player's progress recoverable.
    Log::Error("[SaveManager] 로드 실패: " + error);
    if (!text.empty()) KeepDamagedCopy(path);
    SaveData fresh;
    Normalize(fresh);
    return fresh;
}

void SaveManager::Normalize(SaveData& data) {
    // The three lists always exist: a list missing from the file was read as empty.
    // Weapon 0 is always owned.
    if (std::find(data.unlockedWeaponIds.begin(), data.unlockedWeaponIds.end(), 0) == data.unlockedWeaponIds.end())
        data.unlockedWeaponIds.push_back(0);
    // Character 0 is always owned.
    if (std::find(data.unlockedCharacterIds.begin(), data.unlockedCharacterIds.end(), 0) ==
        data.unlockedCharacterIds.end())
        data.unlockedCharacterIds.push_back(0);
    // The level loader clamps the upper end; a negative level is never valid.
    if (data.lastSelectedLevelId < 0) data.lastSelectedLevelId = 0;
}

bool SaveManager::EnsureDirectory(std::string& error) {
    const fs::path dir = fs::path(SavePath()).parent_path();
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

void SaveManager::Save(const SaveData& data) {
    const std::string path = SavePath();

    // Without its directory nothing can be saved, but the game goes on: the player
    // keeps playing and the next save tries again.
    std::string error;
    if (!EnsureDirectory(error)) {
        Log::Error("[SaveManager] 저장 실패: " + error);
        return;
    }

    // Serialise: pretty-printed, one member per line, in field order.
    SaveContext ctx;
    const std::string text = SaveFields(RecordType<SaveData>(), &data, ctx).dump(4) + "\n";

    // Write save.json.tmp, flush it to disk and rename it over save.json. The rename
    // replaces the old file in one step, so a crash leaves the old progress or the new
    // one, never none.
    if (!WriteFileAtomic(path, text, path + ".tmp", &error)) {
        Log::Error("[SaveManager] 저장 실패: " + error);
        return;
    }

    // Say where it went.
    Log::Info("[SaveManager] 저장 완료: " + path);
}
