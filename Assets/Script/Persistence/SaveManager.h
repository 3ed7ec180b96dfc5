#pragma once
// SaveData: the player's whole progress, one record. SaveManager: reads and writes it as
// save.json in the persistent data directory. Nobody keeps a record between operations:
// every caller loads a fresh one, changes it and saves it back at once, so the file is the
// one truth and every change is on disk when the operation that made it returns. (Loading
// reads the file every time; when it holds exactly the bytes last read or written, the
// record those bytes gave is handed out instead of parsing them again.)
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

struct SaveData {
    ENGINE_RECORD_NAME(SaveData)

    /// A fresh record: character 0 and weapon 0 owned, nothing cleared, level 0 next.
    SaveData();

    /// True when `levelId` is in clearedLevelIds.
    bool IsLevelCleared(int levelId) const;
    /// Appends `levelId` to clearedLevelIds unless it is there already; the list stays in
    /// order of first clear.
    void MarkLevelCleared(int levelId);

    static void Describe(engine::Reflect<SaveData>& r);

    // The order here is the order of the members in save.json.
    int selectedCharacterId = 0;
    int selectedWeaponId = 0;
    int gold = 0;
    std::vector<int> unlockedWeaponIds;
    std::vector<int> unlockedCharacterIds;
    std::vector<int> clearedLevelIds;
    int lastSelectedLevelId = 0;
    /// Every gold piece the player has been paid, kills and rewards, whatever he spent since.
    /// A file from before this was kept holds at least his gold now.
    int goldEarned = 0;
    /// Whether the campaign-complete view has been shown; it is shown once.
    bool campaignCompleteSeen = false;
};

class SaveManager {
public:
    SaveManager() = delete;

    /// The stored record, normalised. Never fails: a missing, empty or damaged file gives
    /// the default record (a damaged one is logged as an error and copied to
    /// save.json.damaged, so the next save cannot lose it). A member of the wrong kind takes
    /// its default and a list just loses its bad entries, each with a warning, the rest of
    /// the record kept and the file copied the same way. Never writes save.json.
    static SaveData Load();
    /// The same into `into`, whose lists keep their storage: a caller that loads at every
    /// kill takes no heap once warm.
    static void Load(SaveData& into);
    /// Writes `data` over save.json atomically: a crash at any moment leaves either the old
    /// file or the new one. True once the record is on disk. A failure is logged, and the
    /// first one of a run also tells the player on screen (SaveFailureNotice) that progress
    /// is not being kept; the game goes on either way. `data` is not changed.
    static bool Save(const SaveData& data);
    /// Logs where the save file lives (diagnostics only).
    static void LogSavePath();

    /// Largest save.json read, in bytes. A real save is a few hundred bytes; a larger file
    /// is damaged (and kept aside as such) rather than read into memory whole.
    static constexpr size_t kMaxFileSize = size_t{1} << 20;
    /// Deepest nesting of lists and objects read. A real save nests two deep; a deeper file
    /// is damaged, whatever member holds the nesting.
    static constexpr int kMaxDepth = 16;
    /// The game's levels: a cleared id is one of 0 .. kLevelCount - 1. Any other, and any id
    /// listed twice, is dropped when read, so the list never holds more than the game has.
    static constexpr int kLevelCount = 40;

    /// What the player is told when progress cannot be kept, for the errno of the cause:
    /// "Progress cannot be saved: the disk is full" (or read-only, or the folder refused).
    static std::string FailureNotice(int errorCode);

    /// "<persistent data dir>/Full/save.json" of the current world.
    static std::string SavePath();

private:
    class Kept;
    /// This world's paths, buffers and last known record, the paths up to date.
    static Kept& KeptForWorld();
    /// Makes the directory of SavePath() with any missing parents; false (with `error`
    /// set) when it cannot.
    static bool EnsureDirectory(std::string& error, int& errorCode);
    /// Logs a save that failed with `error`; the first of the world's also shows the notice.
    static void ReportFailure(const std::string& error, int errorCode);
    /// Restores what every record must hold after a load.
    static void Normalize(SaveData& data);
    /// Copies a damaged save.json to save.json.damaged before the next save replaces it.
    static void KeepDamagedCopy(const std::string& path);
};
