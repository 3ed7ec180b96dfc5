#include "Persistence/SaveManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Storage.h"
#include "Persistence/SaveFailureNotice.h"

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
    r.Field("goldEarned", &SaveData::goldEarned);
    r.Field("campaignCompleteSeen", &SaveData::campaignCompleteSeen);
}

// ---- reading and writing the text ---------------------------------------------------------

namespace {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Reads the whole file at `path` into `text` (its storage reused from call to call).
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    // A directory opens as a file that reads nothing; it must not pass for an empty save.
    // Nor may a pipe left in its place hold the game up: it is refused before it is opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a readable file";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open " + path;
        return false;
    }
    text.clear();
    size_t used = 0;
    for (;;) {
        if (text.size() - used < 512) text.resize(std::max<size_t>(used + 4096, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            text.clear();
            error = "cannot read " + path;
            return false;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
        // Reading stops just past the cap; what was read marks the file as damaged, and
        // the load keeps a copy of it aside.
        if (used > SaveManager::kMaxFileSize) {
            ::close(fd);
            text.resize(used);
            error = path + " is larger than " + std::to_string(SaveManager::kMaxFileSize) + " bytes, the most a save holds";
            return false;
        }
    }
    ::close(fd);
    text.resize(used);
    return true;
}

// True when no list or object in `text` nests deeper than `maxDepth`; else `where` is the
// byte offset of the bracket that goes too deep. Brackets inside strings do not count.
bool NestingWithin(std::string_view text, int maxDepth, size_t& where) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                where = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return true;
}

// Why cleared id `id` cannot stay in the list (null when it can): it names no level of the
// game, or one listed already. `seen` marks the levels kept so far.
const char* ClearedIdRefused(int id, std::vector<bool>& seen) {
    if (id < 0 || id >= SaveManager::kLevelCount) return " is not one of the game's levels";
    if (seen[static_cast<size_t>(id)]) return " is listed already";
    seen[static_cast<size_t>(id)] = true;
    return nullptr;
}

// Reads the members we know into `data`. A member that is missing (or null) keeps the
// field's blank value; members we do not know are ignored, so an older or newer file still
// loads. A member of the wrong kind ("gold": "10") keeps its blank value too, and a list
// drops just the entries that are not ids: the player keeps every level cleared and
// everything bought that the file still says plainly. Each value left out is a line in
// `warnings`. Only a file that is not one object at all is unreadable.
bool ReadRecord(const Json& json, SaveData& data, const std::string& path, std::vector<std::string>& warnings,
                std::string& error) {
    if (!json.is_object()) {
        error = "expected a JSON object, got " + detail::JsonKind(json);
        return false;
    }
    LoadContext ctx;
    ctx.file = path;
    // What the reader says after "file: <root>: ", "gold: expected an integer, ...".
    const std::string prefix = path + ": <root>: ";
    const auto warn = [&](const char* head, size_t from) {
        for (size_t i = from; i < ctx.errors.size(); ++i) {
            std::string_view what = ctx.errors[i];
            if (what.starts_with(prefix)) what.remove_prefix(prefix.size());
            warnings.push_back(std::string(head) + path + ": " + std::string(what));
        }
    };
    const FieldType& idList = FieldTypeOf<std::vector<int>>();
    const TypeInfo& type = RecordType<SaveData>();
    for (const FieldInfo& field : type.fields) {
        auto member = json.find(field.name);
        if (member == json.end() || member->is_null()) continue;
        FieldScope scope(ctx, field.name);
        const size_t before = ctx.errors.size();
        if (field.type == &idList && member->is_array()) {
            // Entry by entry: one bad id costs that id, not the list.
            // The cleared list holds each of the game's levels at most once, so a file
            // cannot make it longer than the game has levels.
            auto& list = *static_cast<std::vector<int>*>(field.Address(&data));
            const bool levels = &list == &data.clearedLevelIds;
            std::vector<bool> seen(levels ? SaveManager::kLevelCount : 0, false);
            size_t refused = 0;
            constexpr size_t kNamed = 8;  // a file full of them says so a few times, not once an id
            list.clear();
            for (size_t i = 0; i < member->size(); ++i) {
                FieldScope entry(ctx, detail::IndexSegment(i));
                const size_t errorsSoFar = ctx.errors.size();
                int id = 0;
                FieldTraits<int>::Load((*member)[i], id, ctx);
                if (ctx.errors.size() != errorsSoFar) continue;
                const char* why = levels ? ClearedIdRefused(id, seen) : nullptr;
                if (!why) {
                    list.push_back(id);
                } else if (++refused <= kNamed) {
                    ctx.Error("level " + std::to_string(id) + why);
                }
            }
            if (refused > kNamed) {
                ctx.errors.push_back(prefix + field.name + ": " + std::to_string(refused) + " ids dropped in all");
            }
            warn("[SaveManager] 잘못된 항목 제외: ", before);
            continue;
        }
        // A bad value leaves the field as it was: blank.
        field.type->Load(*member, field.Address(&data), ctx);
        warn("[SaveManager] 잘못된 값 → 기본값 사용: ", before);
    }
    return true;
}

// The record as save.json holds it: pretty-printed, four spaces, one member per line, in
// field order, as the reflection writer prints it (the save tests hold the two to the same
// bytes), but into `out`'s kept storage instead of through a JSON tree.
void AppendValue(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendValue(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendValue(std::string& out, const std::vector<int>& list) {
    if (list.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < list.size(); ++i) {
        out += "        ";
        AppendValue(out, list[i]);
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    out += "    ]";
}

// One member's line(s); the last one ends without a comma.
template <class T>
void AppendMember(std::string& out, const char* name, const T& value, bool last = false) {
    out += "    \"";
    out += name;
    out += "\": ";
    AppendValue(out, value);
    out += last ? "\n" : ",\n";
}

void WriteRecordText(const SaveData& d, std::string& out) {
    out.clear();
    out += "{\n";
    AppendMember(out, "selectedCharacterId", d.selectedCharacterId);
    AppendMember(out, "selectedWeaponId", d.selectedWeaponId);
    AppendMember(out, "gold", d.gold);
    AppendMember(out, "unlockedWeaponIds", d.unlockedWeaponIds);
    AppendMember(out, "unlockedCharacterIds", d.unlockedCharacterIds);
    AppendMember(out, "clearedLevelIds", d.clearedLevelIds);
    AppendMember(out, "lastSelectedLevelId", d.lastSelectedLevelId);
    AppendMember(out, "goldEarned", d.goldEarned);
    AppendMember(out, "campaignCompleteSeen", d.campaignCompleteSeen, true);
    out += "}\n";
}

// Copies a record whole (every field, whatever the record gains later), first leaving each
// list room for a few more entries than it will hold, so a caller that adds one to what it
// loaded (a level cleared) takes no heap, nor does keeping it. A list's copy keeps the
// storage it has when that is large enough.
void MakeRoom(std::vector<int>& to, const std::vector<int>& from) {
    constexpr size_t kRoom = 8;
    if (to.capacity() < from.size()) to.reserve(from.size() + kRoom);
}

void CopyRecord(SaveData& to, const SaveData& from) {
    if (&to == &from) return;
    MakeRoom(to.unlockedWeaponIds, from.unlockedWeaponIds);
    MakeRoom(to.unlockedCharacterIds, from.unlockedCharacterIds);
    MakeRoom(to.clearedLevelIds, from.clearedLevelIds);
    to = from;
}

}  // namespace

// What this world's saves keep between operations: the paths, the buffers the file is read
// into and written from, and the last record read or written together with the file's exact
// bytes at that moment. The file stays the one truth: every load reads it, and the kept
// record stands in for parsing only while the file holds those very bytes; any other content,
// whoever wrote it, is parsed afresh.
class SaveManager::Kept : public Subsystem {
public:
    // The first save comes at the first kill, mid-fight: its buffers are there already.
    explicit Kept(World& w) : Subsystem(w) {
        for (std::string* buffer : {&text, &out, &bytes}) buffer->reserve(kBufferBytes);
        line.reserve(256);
    }
    static constexpr size_t kBufferBytes = 4096;  // a save of every level and item is under 1 KB

    // Brings the paths up to date with the world's data directory.
    void UsePaths() {
        const std::string& dir = world().System<Storage>().DataDir();
        if (pathsMade && dir == dataDir) return;
        dataDir = dir;
        const fs::path file = fs::path(dir) / "Full" / "save.json";
        path = file.string();
        tempPath = path + ".tmp";
        dirPath = file.parent_path().string();
        pathsMade = true;
        known = false;
    }

    bool pathsMade = false;
    std::string dataDir, path, tempPath, dirPath;
    std::string text;       // what the last load read
    std::string out;        // what the last save wrote
    std::string line;       // the log line of a save
    bool told = false;      // the player has been told that progress is not kept
    bool known = false;     // `bytes` and `record` go together
    std::string bytes;      // the file's content `record` was read from or written as
    SaveData record;        // normalised, as a load returns it
};

// ---- SaveManager --------------------------------------------------------------------------

SaveManager::Kept& SaveManager::KeptForWorld() {
    // Follows the world's data directory: tests give each world its own.
    Kept& kept = World::Current().System<Kept>();
    kept.UsePaths();
    return kept;
}

std::string SaveManager::SavePath() { return KeptForWorld().path; }

void SaveManager::LogSavePath() { Log::Info("[SaveManager] 저장 파일 경로: " + SavePath()); }

void SaveManager::KeepDamagedCopy(const std::string& path) {
    std::error_code ec;
    fs::copy_file(path, path + ".damaged", fs::copy_options::overwrite_existing, ec);
    if (ec) Log::Error("[SaveManager] 손상된 저장 파일 보관 실패: " + ec.message());
}

SaveData SaveManager::Load() {
    SaveData data;
    Load(data);
    return data;
}

void SaveManager::Load(SaveData& into) {
    Kept& kept = KeptForWorld();
    const std::string& path = kept.path;
    // What a missing, empty, null or damaged file gives.
    const auto fresh = [&into] {
        into = SaveData();
        Normalize(into);
    };

    std::string error;
    std::string& text = kept.text;
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // First start: nothing is written until the first save.
            Log::Info("[SaveManager] 저장 파일 없음 → 기본 SaveData 반환");
            fresh();
            return;
        }
        error = std::system_category().message(errno);
    }

    if (error.empty() && ReadWholeFile(path, text, error)) {
        // The very bytes read or written last: the record they hold is known.
        if (kept.known && text == kept.bytes) {
            CopyRecord(into, kept.record);
            return;
        }
        if (IsBlank(text)) {
            // An empty file holds no record: start from a fresh one.
            fresh();
            return;
        }
        Json json;
        bool parsed = false;
        size_t tooDeep = 0;
        if (!NestingWithin(text, kMaxDepth, tooDeep)) {
            // Deep nesting costs the parser far more memory than the bytes it is made of.
            error = path + ": byte " + std::to_string(tooDeep) + ": nested deeper than " + std::to_string(kMaxDepth) +
                    " levels, more than a save holds";
        } else {
            try {
                json = Json::parse(text);
                parsed = true;
            } catch (const Json::exception& e) {
                error = e.what();  // names the line and column
            }
        }
        if (!parsed) {
            // reported below
        } else if (json.is_null()) {
            fresh();
            return;
        } else {
            SaveData data;
            // Missing members read as blank (0, empty lists); Normalize gives back what
            // every player owns.
            data.unlockedWeaponIds.clear();
            data.unlockedCharacterIds.clear();
            std::vector<std::string> warnings;
            if (ReadRecord(json, data, path, warnings, error)) {
                if (!warnings.empty()) {
                    // The next save writes over what the file said of those values; a copy
                    // beside it keeps that for the player, as for a damaged file.
                    for (const std::string& line : warnings) Log::Warning(line);
                    KeepDamagedCopy(path);
                }
                Normalize(data);
                CopyRecord(kept.record, data);
                kept.bytes = text;
                kept.known = true;
                into = std::move(data);
                return;
            }
        }
    }

    // A damaged file stays where it is until the next save replaces it. The game saves
    // again within moments, so a copy beside it keeps the player's progress recoverable.
    Log::Error("[SaveManager] 로드 실패: " + error);
    if (!text.empty()) KeepDamagedCopy(path);
    fresh();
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
    // Nobody holds more than he was paid: a file from before the tally, or a bad one, is
    // brought up to the gold it holds.
    if (data.goldEarned < data.gold) data.goldEarned = data.gold;
}

bool SaveManager::EnsureDirectory(std::string& error, int& errorCode) {
    const std::string& dir = KeptForWorld().dirPath;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        errorCode = ec.value();
        return false;
    }
    return true;
}

std::string SaveManager::FailureNotice(int errorCode) {
    switch (errorCode) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "Progress cannot be saved: the disk is full";
        case EROFS:
        case EACCES:
        case EPERM:
            return "Progress cannot be saved: the disk is read-only";
        default:
            return "Progress cannot be saved: the save folder cannot be written";
    }
}

void SaveManager::ReportFailure(const std::string& error, int errorCode) {
    Log::Error("[SaveManager] 저장 실패: " + error);
    // The player hears of it once a run: every later save fails the same way, and a notice
    // at every kill would bury the game.
    Kept& kept = KeptForWorld();
    if (kept.told) return;
    kept.told = true;
    const std::string notice = FailureNotice(errorCode);
    Log::Warning("[SaveManager] " + notice);
    SaveFailureNotice::Show(notice);
}

bool SaveManager::Save(const SaveData& data) {
    Kept& kept = KeptForWorld();
    const std::string& path = kept.path;

    // Without its directory nothing can be saved, but the game goes on: the player
    // keeps playing and the next save tries again.
    std::string error;
    int errorCode = 0;
    if (!EnsureDirectory(error, errorCode)) {
        ReportFailure(error, errorCode);
        return false;
    }

    // Serialise: pretty-printed, one member per line, in field order.
    WriteRecordText(data, kept.out);

    // Write save.json.tmp, flush it to disk and rename it over save.json. The rename
    // replaces the old file in one step, so a crash leaves the old progress or the new
    // one, never none.
    if (!WriteFileAtomic(path, kept.out, kept.tempPath, &error, &errorCode)) {
        ReportFailure(error, errorCode);
        return false;
    }
    // The file now holds these bytes, and a load of them gives this record, normalised.
    kept.bytes = kept.out;
    CopyRecord(kept.record, data);
    Normalize(kept.record);
    kept.known = true;

    // Say where it went.
    kept.line = "[SaveManager] 저장 완료: ";
    kept.line += path;
    Log::Info(kept.line);
    return true;
}
