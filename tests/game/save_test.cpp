// The save file: defaults, normalisation, damaged files, the file's exact shape, failures,
// and that a save interrupted by a crash never leaves a damaged file.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Flow/Game_Manager.h"
#include "Persistence/SaveFailureNotice.h"
#include "Persistence/SaveManager.h"
#include "support/FullDisk.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;
namespace fs = std::filesystem;

namespace {

// Creates the parent folder first, because a new TestWorld has no save folder yet. Binary mode
// keeps the bytes as given, and the temporary stream closes within the statement, so the file is
// complete on return.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
// Tests that care about the difference check fs::exists or compare with text that is not empty.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using Ints = std::vector<int>;

}  // namespace

// Weapon 0 and character 0 are owned from the start, while no level is cleared. The missing file
// is reported as information and not as an error, and loading must not create it.
TEST(SaveManager, FirstStartGivesTheDefaultRecordAndWritesNothing) {
    TestWorld tw;
    SaveData d = SaveManager::Load();
    EXPECT_EQ(d.selectedCharacterId, 0);
    EXPECT_EQ(d.selectedWeaponId, 0);
    EXPECT_EQ(d.gold, 0);
    EXPECT_EQ(d.unlockedWeaponIds, Ints{0});
    EXPECT_EQ(d.unlockedCharacterIds, Ints{0});
    EXPECT_EQ(d.clearedLevelIds, Ints{});
    EXPECT_EQ(d.lastSelectedLevelId, 0);
    EXPECT_EQ(tw.log().Messages(LogLevel::Info), std::vector<std::string>{"[SaveManager] 저장 파일 없음 → 기본 SaveData 반환"});
    EXPECT_FALSE(fs::exists(SaveManager::SavePath()));
    EXPECT_EQ(fs::path(SaveManager::SavePath()), tw.dataDir() / "Full" / "save.json");

    tw.log().Clear();
    SaveManager::LogSavePath();
    EXPECT_EQ(tw.log().Messages(LogLevel::Info),
              std::vector<std::string>{"[SaveManager] 저장 파일 경로: " + SaveManager::SavePath()});
}

TEST(SaveManager, AnUnreadableFileIsALoadFailure) {
    TestWorld tw;
    // create_directories makes the last path element a folder as well, so save.json itself exists
    // as a directory.
    fs::create_directories(SaveManager::SavePath());  // something that exists but cannot be read as text
    SaveData d = SaveManager::Load();
    EXPECT_EQ(d.unlockedWeaponIds, Ints{0});
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "[SaveManager] 로드 실패: "));
}

// A save is read up to its cap and no further; one past it is damaged, kept aside whole.
TEST(SaveManager, AFilePastTheSizeCapIsDamagedAndNotReadWhole) {
    // The padding is spaces after the object, which JSON allows. So at exactly the cap the file
    // still parses to gold 42, and one byte more fails for its size alone.
    const std::string record = R"({"gold": 42})";
    for (const size_t size : {SaveManager::kMaxFileSize, SaveManager::kMaxFileSize + 1}) {
        SCOPED_TRACE(size);
        TestWorld tw;
        const std::string text = record + std::string(size - record.size(), ' ');
        WriteText(SaveManager::SavePath(), text);
        const bool fits = size <= SaveManager::kMaxFileSize;
        EXPECT_EQ(SaveManager::Load().gold, fits ? 42 : 0);
        EXPECT_EQ(tw.log().Count(LogLevel::Error), fits ? 0 : 1);
        if (!fits) {
            EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "is larger than 1048576 bytes, the most a save holds"));
            // The copy has the full size although the load stopped at the cap, so it is not made
            // from the part that was read.
            EXPECT_EQ(fs::file_size(SaveManager::SavePath() + ".damaged"), size);
        }
    }
}

// One file text and the record that must come out of it. The lists are compared in order, so a row
// also fixes where a missing id 0 is added.
struct LoadCase {
    const char* name;
    const char* text;
    bool error;  // "[SaveManager] 로드 실패: ..." expected
    int gold;
    Ints weapons;
    Ints characters;
    Ints cleared;
    int level;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SaveLoadTable : public ::testing::TestWithParam<LoadCase> {};

// Checks the loaded members, the number of errors and the file's bytes for each row. Empty and
// blank files count as no save: they give the defaults without an error.
TEST_P(SaveLoadTable, LoadsNormalisedRecord) {
    const LoadCase& c = GetParam();
    TestWorld tw;
    WriteText(SaveManager::SavePath(), c.text);
    SaveData d = SaveManager::Load();
    EXPECT_EQ(d.gold, c.gold);
    EXPECT_EQ(d.unlockedWeaponIds, c.weapons);
    EXPECT_EQ(d.unlockedCharacterIds, c.characters);
    EXPECT_EQ(d.clearedLevelIds, c.cleared);
    EXPECT_EQ(d.lastSelectedLevelId, c.level);
    const auto errors = tw.log().Messages(LogLevel::Error);
    if (c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("[SaveManager] 로드 실패: ", 0), 0u) << errors[0];
        // The prefix alone does not pass: a reason has to follow it.
        EXPECT_GT(errors[0].size(), std::string("[SaveManager] 로드 실패: ").size());
    } else {
        // The message after << is evaluated when the expectation fails, which means the list has
        // an entry, so errors[0] exists.
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
    // Loading never touches the file, damaged or not.
    EXPECT_EQ(ReadText(SaveManager::SavePath()), c.text);
}

// Normalising appends a missing 0 at the end, so [3] becomes {3, 0}, and keeps duplicates in
// unlocked lists. A level of -5 becomes 0, while 57 stays although no such level exists. Brackets
// inside a string do not count as nesting. The row names become test names, so they hold letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveLoadTable,
    ::testing::Values(
        LoadCase{"Empty", "", false, 0, {0}, {0}, {}, 0},
        LoadCase{"Whitespace", " \n\t ", false, 0, {0}, {0}, {}, 0},
        LoadCase{"NotJson", "{\"gold\": 12,", true, 0, {0}, {0}, {}, 0},
        LoadCase{"Garbage", "\x01\x02 binary", true, 0, {0}, {0}, {}, 0},
        LoadCase{"NotAnObject", "[1, 2, 3]", true, 0, {0}, {0}, {}, 0},
        LoadCase{"WeaponListWithoutZero", "{\"unlockedWeaponIds\": [3]}", false, 0, {3, 0}, {0}, {}, 0},
        LoadCase{"CharacterListMissing", "{\"gold\": 7, \"unlockedWeaponIds\": [0, 2]}", false, 7, {0, 2}, {0}, {}, 0},
        LoadCase{"NullLists", "{\"unlockedWeaponIds\": null, \"clearedLevelIds\": null}", false, 0, {0}, {0}, {}, 0},
        LoadCase{"DuplicatesKept", "{\"unlockedCharacterIds\": [2, 2, 0]}", false, 0, {0}, {2, 2, 0}, {}, 0},
        LoadCase{"NegativeLevel", "{\"lastSelectedLevelId\": -5}", false, 0, {0}, {0}, {}, 0},
        LoadCase{"LevelBeyondList", "{\"lastSelectedLevelId\": 57}", false, 0, {0}, {0}, {}, 57},
        LoadCase{"NegativeGoldStays", "{\"gold\": -10}", false, -10, {0}, {0}, {}, 0},
        LoadCase{"UnknownMembersIgnored", "{\"gold\": 5, \"version\": 9, \"clearedLevelIds\": [2, 0]}", false, 5, {0},
                 {0}, {2, 0}, 0},
        // Nesting past the save's depth is damage, in a member the game does not know too.
        LoadCase{"NestedDeeperThanASaveIs",
                 "{\"gold\": 5, \"future\": [[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]}", true, 0, {0}, {0}, {}, 0},
        LoadCase{"NestedAsDeepAsASaveMay",
                 "{\"gold\": 5, \"future\": [[[[[[[[[[[[[[[\"[[[[\"]]]]]]]]]]]]]]]}", false, 5, {0}, {0}, {}, 0},
        LoadCase{"AnyWhitespace", "\n{\r\n\t\"gold\"\t:\n 40 }\n\n", false, 40, {0}, {0}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A player's file, whole: every row spoils one or two members of it.
constexpr const char* kPlayersFile = R"({
    "selectedCharacterId": 2,
    "selectedWeaponId": 3,
    "gold": 120,
    "unlockedWeaponIds": [0, 3],
    "unlockedCharacterIds": [0, 2],
    "clearedLevelIds": [0, 1, 2],
    "lastSelectedLevelId": 3
})";

// Has to match kPlayersFile member for member, because the table below starts from this record and
// changes what a row spoils. Members the file does not have keep their defaults here.
SaveData PlayersRecord() {
    SaveData d;
    d.selectedCharacterId = 2;
    d.selectedWeaponId = 3;
    d.gold = 120;
    d.unlockedWeaponIds = {0, 3};
    d.unlockedCharacterIds = {0, 2};
    d.clearedLevelIds = {0, 1, 2};
    d.lastSelectedLevelId = 3;
    return d;
}

// kPlayersFile with the given members' values replaced by other text.
std::string Spoilt(std::initializer_list<std::pair<const char*, const char*>> members) {
    // Works on the text and relies on the layout of kPlayersFile: one member per line, with `": "`
    // after the name. Each name must occur in the file, since a failed search is not handled.
    // {"gold", "\"10\""} turns `"gold": 120,` into `"gold": "10",`.
    std::string text = kPlayersFile;
    for (const auto& [name, value] : members) {
        const std::string key = std::string("\"") + name + "\": ";
        const size_t at = text.find(key) + key.size();
        size_t end = text.find('\n', at);
        // Keeps the comma that separates members. The last member, lastSelectedLevelId, has none,
        // so its value runs to the end of the line.
        if (text[end - 1] == ',') --end;
        text.replace(at, end - at, value);
    }
    return text;
}

// `expect` receives the unspoilt record and turns it into the wanted one, so a row states its
// differences alone. A row whose expect does nothing wants the record back unchanged.
struct WrongKindCase {
    const char* name;
    std::string text;
    std::vector<std::string> warnings;  // "{file}" stands for the save's path
    void (*expect)(SaveData&);          // what becomes of the player's record
};

void PrintTo(const WrongKindCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class SaveWrongKinds : public ::testing::TestWithParam<WrongKindCase> {};

// A value of the wrong kind costs that value and no more: a member falls back to its default, and
// a list loses the bad entries and keeps the others in order. This is a warning, unlike text that
// does not parse, which is an error and gives a whole default record.
TEST_P(SaveWrongKinds, TheMemberTakesItsDefaultAndTheRestIsKept) {
    const WrongKindCase& c = GetParam();
    TestWorld tw;
    const std::string path = SaveManager::SavePath();
    WriteText(path, c.text);
    const SaveData d = SaveManager::Load();

    // goldEarned and campaignCompleteSeen are not compared here; the campaign test at the end
    // covers them.
    SaveData want = PlayersRecord();
    c.expect(want);
    EXPECT_EQ(d.selectedCharacterId, want.selectedCharacterId);
    EXPECT_EQ(d.selectedWeaponId, want.selectedWeaponId);
    EXPECT_EQ(d.gold, want.gold);
    EXPECT_EQ(d.unlockedWeaponIds, want.unlockedWeaponIds);
    EXPECT_EQ(d.unlockedCharacterIds, want.unlockedCharacterIds);
    EXPECT_EQ(d.clearedLevelIds, want.clearedLevelIds);
    EXPECT_EQ(d.lastSelectedLevelId, want.lastSelectedLevelId);

    std::vector<std::string> warnings;
    // The save path is known once the TestWorld exists, which is after the rows are built, so they
    // carry a placeholder. 6 is the length of "{file}". Each warning must contain it, because
    // replace throws when find returns npos.
    for (std::string w : c.warnings) warnings.push_back(w.replace(w.find("{file}"), 6, path));
    // Compares the whole list, so an extra, missing or reordered warning fails as well.
    EXPECT_EQ(tw.log().Messages(LogLevel::Warning), warnings);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    // The file is left as it was, and a copy keeps what the next save writes over.
    EXPECT_EQ(ReadText(path), c.text);
    EXPECT_EQ(ReadText(path + ".damaged"), c.text);

    // The same file again is the same record, said once.
    tw.log().Clear();
    // The values are worked out again on the second load, and the same text in the file brings no
    // second round of warnings.
    EXPECT_EQ(SaveManager::Load().clearedLevelIds, want.clearedLevelIds);
    EXPECT_EQ(tw.log().Count(LogLevel::Warning), 0);
}

// Indices in the warnings are positions in the file's list, not in the filtered one: in [0, 40, 1,
// -1, 1, 2, 1000] the second 1 is reported as index 4. Numbers out of int range or with a fraction
// are refused rather than rounded or cut.
INSTANTIATE_TEST_SUITE_P(
    Members, SaveWrongKinds,
    ::testing::Values(
        // A cleared id is one of the game's levels, once: a save cannot grow past them.
        WrongKindCase{"ClearedIdsOutsideTheLevelsOrTwice",
                      Spoilt({{"clearedLevelIds", "[0, 40, 1, -1, 1, 2, 1000]"}}),
                      {"[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[1]: level 40 is not one of the game's levels",
                       "[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[3]: level -1 is not one of the game's levels",
                       "[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[4]: level 1 is listed already",
                       "[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[6]: level 1000 is not one of the game's levels"},
                      [](SaveData&) {}},
        WrongKindCase{"ClearedIdsByTheThousand",
                      Spoilt({{"clearedLevelIds", [] {
                                   // Builds [0, 1, 2] followed by five thousand 7s. The first 7,
                                   // at index 3, is a valid new id and is kept; the other 4999 are
                                   // duplicates.
                                   std::string list = "[0, 1, 2";
                                   for (int i = 0; i < 5000; ++i) list += ", 7";
                                   // The returned string is a temporary, but it lives until the
                                   // end of the full expression, so the c_str() pointer is still
                                   // valid while Spoilt copies it.
                                   return list + "]";
                               }().c_str()}}),
                      [] {
                          std::vector<std::string> w;
                          // Eight dropped ids, indices 4 to 11, are named one by one, and a single
                          // total covers the lot. So a huge list cannot flood the log.
                          for (int i = 4; i < 12; ++i)
                              w.push_back("[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[" + std::to_string(i) +
                                          "]: level 7 is listed already");
                          // The total counts all the drops, including the eight already named.
                          w.push_back("[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds: 4999 ids dropped in all");
                          return w;
                      }(),
                      [](SaveData& d) { d.clearedLevelIds = {0, 1, 2, 7}; }},
        WrongKindCase{"GoldAsText",
                      Spoilt({{"gold", "\"10\""}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: gold: expected an integer, got the string \"10\""},
                      [](SaveData& d) { d.gold = 0; }},
        WrongKindCase{"GoldWithAFraction",
                      Spoilt({{"gold", "12.5"}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: gold: expected an integer, got a number"},
                      [](SaveData& d) { d.gold = 0; }},
        WrongKindCase{"GoldPastTheRange",
                      Spoilt({{"gold", "3000000000"}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: gold: integer out of range"},
                      [](SaveData& d) { d.gold = 0; }},
        WrongKindCase{"WeaponAsABoolean",
                      Spoilt({{"selectedWeaponId", "true"}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: selectedWeaponId: expected an integer, got a boolean"},
                      [](SaveData& d) { d.selectedWeaponId = 0; }},
        WrongKindCase{"LevelInAList",
                      Spoilt({{"lastSelectedLevelId", "[3]"}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: lastSelectedLevelId: expected an integer, got a list"},
                      [](SaveData& d) { d.lastSelectedLevelId = 0; }},
        WrongKindCase{"ClearedWithText",
                      Spoilt({{"clearedLevelIds", "[0, \"x\", 2]"}}),
                      {"[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[1]: expected an integer, got the string \"x\""},
                      [](SaveData& d) { d.clearedLevelIds = {0, 2}; }},
        // A negative id is an id of the right kind: the level select trims what it cannot use.
        WrongKindCase{"ClearedWithAFractionAHugeIdAndANegativeOne",
                      Spoilt({{"clearedLevelIds", "[0, 1.5, 4294967296, -1, 2]"}}),
                      {"[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[1]: expected an integer, got a number",
                       "[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[2]: integer out of range",
                       "[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[3]: level -1 is not one of the game's levels"},
                      [](SaveData& d) { d.clearedLevelIds = {0, 2}; }},
        WrongKindCase{"ClearedWithAListInside",
                      Spoilt({{"clearedLevelIds", "[[1], 2]"}}),
                      {"[SaveManager] 잘못된 항목 제외: {file}: clearedLevelIds[0]: expected an integer, got a list"},
                      [](SaveData& d) { d.clearedLevelIds = {2}; }},
        WrongKindCase{"WeaponsWithANull",
                      Spoilt({{"unlockedWeaponIds", "[3, null]"}}),
                      {"[SaveManager] 잘못된 항목 제외: {file}: unlockedWeaponIds[1]: expected an integer, got null"},
                      [](SaveData& d) { d.unlockedWeaponIds = {3, 0}; }},
        WrongKindCase{"CharactersAsText",
                      Spoilt({{"unlockedCharacterIds", "\"0, 2\""}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: unlockedCharacterIds: expected a list, got the string \"0, 2\""},
                      [](SaveData& d) { d.unlockedCharacterIds = {0}; }},
        WrongKindCase{"ClearedAsAnObject",
                      Spoilt({{"clearedLevelIds", "{\"0\": 1}"}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: clearedLevelIds: expected a list, got an object"},
                      [](SaveData& d) { d.clearedLevelIds = {}; }},
        WrongKindCase{"TwoMembersAtOnce",
                      Spoilt({{"gold", "\"lots\""}, {"unlockedWeaponIds", "[\"3\", 0, 5]"}}),
                      {"[SaveManager] 잘못된 값 → 기본값 사용: {file}: gold: expected an integer, got the string \"lots\"",
                       "[SaveManager] 잘못된 항목 제외: {file}: unlockedWeaponIds[0]: expected an integer, got the string \"3\""},
                      [](SaveData& d) {
                          // Each spoilt member is handled by itself: gold takes its default 0,
                          // while the weapon list loses its text entry and keeps 0 and 5.
                          d.gold = 0;
                          d.unlockedWeaponIds = {0, 5};
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's first save after such a load (gold paid in at a kill) keeps what the player
// cleared and bought, where before it wrote the defaults over them.
TEST(SaveManager, TheSaveAfterAWrongKindStillHoldsTheClearedLevelsAndPurchases) {
    TestWorld tw;
    const std::string spoilt =
        Spoilt({{"gold", "\"120\""}, {"unlockedWeaponIds", "[0, 3, \"7\"]"}, {"clearedLevelIds", "[0, 1, 2, 0.5]"}});
    WriteText(SaveManager::SavePath(), spoilt);
    Game_Manager& gm = tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    // AddGold loads the record, adds to it and saves, so this one call takes the spoilt file
    // through the whole path.
    gm.AddGold(15);

    const Json j = Json::parse(ReadText(SaveManager::SavePath()));
    // The text "120" is not converted. Gold starts from its default 0, and 0 + 15 = 15.
    EXPECT_EQ(j["gold"], 15);
    EXPECT_EQ(j["unlockedWeaponIds"], Json::array({0, 3}));
    EXPECT_EQ(j["unlockedCharacterIds"], Json::array({0, 2}));
    EXPECT_EQ(j["clearedLevelIds"], Json::array({0, 1, 2}));
    EXPECT_EQ(j["selectedCharacterId"], 2);
    EXPECT_EQ(j["selectedWeaponId"], 3);
    EXPECT_EQ(j["lastSelectedLevelId"], 3);
    // save.json has now been overwritten, so this copy is the one place that still holds the
    // original gold text and the dropped entries.
    EXPECT_EQ(ReadText(SaveManager::SavePath() + ".damaged"), spoilt);
}

// Checks the path, the log line, the member order, the values and the layout, then reads the file
// back. A new member of SaveData changes the list of keys expected here.
TEST(SaveManager, WritesTheMembersInOrderAndLeavesNoTemporaryFile) {
    TestWorld tw;
    SaveData d;
    d.gold = 250;
    d.unlockedWeaponIds = {0, 4};
    d.clearedLevelIds = {0, 1};
    d.lastSelectedLevelId = 2;
    SaveManager::Save(d);

    const fs::path file = tw.dataDir() / "Full" / "save.json";
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ(tw.log().Messages(LogLevel::Info).back(), "[SaveManager] 저장 완료: " + file.string());

    const Json j = Json::parse(ReadText(file));
    std::vector<std::string> keys;
    // Json hands its members out in the order of the file, which is what makes this a check of the
    // written order.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"selectedCharacterId", "selectedWeaponId", "gold", "unlockedWeaponIds",
                                              "unlockedCharacterIds", "clearedLevelIds", "lastSelectedLevelId",
                                              "goldEarned", "campaignCompleteSeen"}));
    EXPECT_EQ(j["gold"], 250);
    EXPECT_EQ(j["unlockedWeaponIds"], Json::array({0, 4}));
    EXPECT_EQ(j["unlockedCharacterIds"], Json::array({0}));
    EXPECT_EQ(j["clearedLevelIds"], Json::array({0, 1}));
    EXPECT_EQ(j["lastSelectedLevelId"], 2);
    // Pretty-printed: one member per line.
    const std::string text = ReadText(file);
    // The pattern fixes the indent of four spaces, the space after the colon, and the member
    // having its line to itself.
    EXPECT_NE(text.find("\n    \"gold\": 250,\n"), std::string::npos) << text;

    SaveData back = SaveManager::Load();
    EXPECT_EQ(back.gold, 250);
    EXPECT_EQ(back.unlockedWeaponIds, (Ints{0, 4}));
    EXPECT_EQ(back.clearedLevelIds, (Ints{0, 1}));
    EXPECT_EQ(back.lastSelectedLevelId, 2);
}

TEST(SaveManager, FreshRecordIsWrittenWithItsDefaults) {
    TestWorld tw;
    SaveManager::Save(SaveData{});
    const Json j = Json::parse(ReadText(SaveManager::SavePath()));
    // Compares the whole document, so a member added to SaveData must be added here with its
    // default.
    EXPECT_EQ(j, Json::parse(R"({"selectedCharacterId": 0, "selectedWeaponId": 0, "gold": 0,
        "unlockedWeaponIds": [0], "unlockedCharacterIds": [0], "clearedLevelIds": [], "lastSelectedLevelId": 0,
        "goldEarned": 0, "campaignCompleteSeen": false})"));
}

// The damaged load returns a usable default record, so the game can change it and save as usual.
// The later good save and load leave the .damaged copy in place.
TEST(SaveManager, ADamagedFileIsReplacedByTheNextSave) {
    TestWorld tw;
    WriteText(SaveManager::SavePath(), "{{{");
    SaveData d = SaveManager::Load();
    d.gold = 3;
    SaveManager::Save(d);
    tw.log().Clear();
    EXPECT_EQ(SaveManager::Load().gold, 3);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    // What was damaged is kept beside it, byte for byte, for the player to recover.
    EXPECT_EQ(ReadText(SaveManager::SavePath() + ".damaged"), "{{{");
}

// Covers three quiet paths: no file at all, the first save, and loading a good file.
TEST(SaveManager, AGoodOrMissingFileLeavesNoDamagedCopy) {
    TestWorld tw;
    SaveManager::Load();
    SaveManager::Save(SaveData{});
    SaveManager::Load();
    EXPECT_FALSE(fs::exists(SaveManager::SavePath() + ".damaged"));
}

// A new id goes to the end and the list is not sorted: {5, 1} with 0 added is {5, 1, 0}. Marking a
// level that is already there changes nothing, so {0, 1, 2} with 2 stays as it is.
TEST(SaveData, MarkAndTestClearedLevels) {
    struct Case {
        Ints before;
        int level;
        Ints after;
    };
    for (const Case& c : {Case{{0, 1, 2}, 2, {0, 1, 2}}, Case{{0, 1}, 2, {0, 1, 2}}, Case{{5, 1}, 0, {5, 1, 0}},
                          Case{{}, 3, {3}}}) {
        SaveData d;
        d.clearedLevelIds = c.before;
        d.MarkLevelCleared(c.level);
        EXPECT_EQ(d.clearedLevelIds, c.after);
        EXPECT_TRUE(d.IsLevelCleared(c.level));
    }
    SaveData d;
    d.clearedLevelIds = {0, 1};
    EXPECT_FALSE(d.IsLevelCleared(5));
}

TEST(SaveManager, ADirectoryThatCannotBeMadeIsASaveFailureAndTheGameGoesOn) {
    TestWorld tw;
    // A plain file takes the name of the save folder, so the folder cannot be created and the
    // write has no place to go.
    WriteText(tw.dataDir() / "Full", "a file where the directory should be");
    SaveData d;
    d.gold = 9;
    SaveManager::Save(d);
    const auto errors = tw.log().Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[SaveManager] 저장 실패: ", 0), 0u) << errors[0];
    EXPECT_FALSE(tw.log().Contains(LogLevel::Info, "저장 완료"));
    // Save leaves the caller's record alone, so play can go on with the gold held in memory.
    EXPECT_EQ(d.gold, 9);
}

TEST(SaveManager, AFailedWriteLeavesTheOldFileAsItWas) {
    TestWorld tw;
    SaveData old;
    old.gold = 100;
    SaveManager::Save(old);
    const std::string before = ReadText(SaveManager::SavePath());
    tw.log().Clear();

    SaveData next;
    next.gold = 999;
    {
        // Writes fail while this object lives. The inner block ends it before the checks, so the
        // file is read under normal conditions.
        engine::testing::FullDisk full;
        EXPECT_FALSE(SaveManager::Save(next));
    }
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "[SaveManager] 저장 실패: "));
    EXPECT_EQ(ReadText(SaveManager::SavePath()), before);
    // The old record has to load as well as match byte for byte: the failed save must not leave
    // gold 999 behind in memory for the next load.
    EXPECT_EQ(SaveManager::Load().gold, 100);
    EXPECT_FALSE(fs::exists(SaveManager::SavePath() + ".tmp")) << "the half-written temporary file is removed";
}

// Whatever an earlier run or someone else left at save.json.tmp, the save writes only its
// own new file: a link's target outside the data directory is never written, and a folder
// there never stops progress being kept.
TEST(SaveManager, ALeftoverTemporaryFileNeitherLeadsTheSaveOutNorBlocksIt) {
    // `plant` puts something at the temporary path before the first save. `victim` is a file
    // outside the data directory that must keep its text.
    struct Case {
        const char* name;
        void (*plant)(const fs::path& tmp, const fs::path& victim);
    };
    const Case cases[] = {
        {"a link to a file outside", [](const fs::path& tmp, const fs::path& v) { fs::create_symlink(v, tmp); }},
        {"a folder", [](const fs::path& tmp, const fs::path&) { fs::create_directories(tmp / "inside"); }},
        {"a torn earlier write", [](const fs::path& tmp, const fs::path&) { WriteText(tmp, "{\"gold\": 1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        // Placed beside the data directory and named after it, so it lies outside what the game
        // writes. That is also why the test removes it itself at the end.
        const fs::path victim = tw.dataDir().parent_path() / (tw.dataDir().filename().string() + "-victim.txt");
        WriteText(victim, "not the game's");
        // Creates the save folder too; without it the symbolic link in the first case would have
        // no directory to go into.
        WriteText(SaveManager::SavePath(), "{}");
        c.plant(SaveManager::SavePath() + ".tmp", victim);
        // Saves twice, so that a first save which gets past the obstacle but leaves something in
        // the way of the next one is caught.
        for (const int gold : {10, 20}) {
            SaveData d;
            d.gold = gold;
            EXPECT_TRUE(SaveManager::Save(d));
            EXPECT_EQ(SaveManager::Load().gold, gold);
        }
        EXPECT_EQ(ReadText(victim), "not the game's");
        EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
        fs::remove(victim);
    }
}

// The player hears once a run that progress is not kept, in words for the cause; every
// failure is still a line in the log, and the game goes on.
TEST(SaveManager, AFailedSaveTellsThePlayerOnceARun) {
    TestWorld tw;
    SaveData d;
    d.gold = 50;
    SaveManager::Save(d);
    {
        engine::testing::FullDisk full;
        // Three failures have to give three errors in the log but a single warning and a single
        // notice object.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(SaveManager::Save(d));
    }
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 3);
    EXPECT_EQ(tw.log().Messages(LogLevel::Warning),
              std::vector<std::string>{"[SaveManager] Progress cannot be saved: the disk is full"});
    const auto notices = tw->FindObjectsByType<SaveFailureNotice>(true);
    ASSERT_EQ(notices.size(), 1u);
    const SaveFailureNotice& notice = *notices[0];
    ASSERT_TRUE(notice.label);
    EXPECT_EQ(notice.label->text, "Progress cannot be saved: the disk is full");
    EXPECT_TRUE(notice.object().activeInHierarchy());
    ASSERT_TRUE(notice.group);
    EXPECT_FALSE(notice.group->blocksRaycasts) << "the game stays playable under it";

    // It stays a while on real time, then goes, and the game saves again once there is room.
    tw.StepSeconds(notice.holdTime / 2);
    // Halfway through the hold the notice is still fully opaque: the fade starts after holdTime
    // and not before.
    EXPECT_FLOAT_EQ(notice.group->alpha, 1);
    // The rest of the hold, the fade, and a tenth of a second of margin for frame rounding. After
    // that the object is inactive, not merely transparent.
    tw.StepSeconds(notice.holdTime / 2 + notice.fadeDuration + 0.1f);
    EXPECT_FALSE(notice.object().activeInHierarchy());
    // The full disk ended with its block, so an earlier failure must not stop later saves from
    // being tried.
    EXPECT_TRUE(SaveManager::Save(d));
}

// Goes through the mapping from errno to text directly, since most of these failures are hard to
// bring about in a test. Several codes share one text because the player is told the kind of
// trouble and not the code.
TEST(SaveManager, TheNoticeNamesTheCause) {
    const struct {
        int code;
        const char* notice;
    } cases[] = {
        {ENOSPC, "Progress cannot be saved: the disk is full"},
        {EDQUOT, "Progress cannot be saved: the disk is full"},
        {EFBIG, "Progress cannot be saved: the disk is full"},
        {EROFS, "Progress cannot be saved: the disk is read-only"},
        {EACCES, "Progress cannot be saved: the disk is read-only"},
        {EISDIR, "Progress cannot be saved: the save folder cannot be written"},
        {ENOTDIR, "Progress cannot be saved: the save folder cannot be written"},
    };
    for (const auto& c : cases) EXPECT_EQ(SaveManager::FailureNotice(c.code), c.notice) << std::strerror(c.code);
}

// The cleared levels of the kill test's record number `i`, distinct levels of the game.
Ints ClearedIn(int i) {
    // Takes i % 7 consecutive ids starting at i, wrapped at the level count, so there are none to
    // six of them. For i = 9 that is 9 % 7 = 2 ids, {9, 10}. The parent can work the list out
    // again from the gold, which is i.
    Ints ids;
    for (int k = 0; k < i % 7; ++k) ids.push_back((i + k) % SaveManager::kLevelCount);
    return ids;
}

// A child process saves as fast as it can and is killed at random moments. After every
// kill save.json must load as one whole record the child wrote: the old one or the new one.
TEST(SaveManager, ACrashDuringASaveNeverDamagesTheFile) {
    TestWorld tw;
    constexpr int kKills = 200;
    // The fixed seed repeats the sequence of waiting lengths; the exact moment of each kill still
    // depends on how the processes are scheduled.
    std::mt19937 rng(42);
    int damaged = 0;
    int advanced = 0;  // kills after which the file held a newer record than before
    int midWrite = 0;  // kills that left a temporary file behind: the save was under way
    // Lower than any gold written, so the first round counts as an advance too.
    int last = -1;

    SaveData first;
    first.gold = 0;
    SaveManager::Save(first);

    for (int round = 0; round < kKills; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        // Gives each child its own range of numbers: round 0 starts at 100000, round 1 at 200000.
        // Gold below `start` would be a record from before this child. The largest start,
        // 20000000, fits an int.
        const int start = (round + 1) * 100000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this branch. Its loop has no end and the kill stops it, so it
        // cannot run on into the parent's checks.
        if (child == 0) {
            close(pipeFd[0]);
            Log::SetEchoToStderr(false);
            for (int i = start;; ++i) {
                // Each record is self-consistent, so a mix of two would show.
                SaveData d;
                d.gold = i;
                // The level and the cleared list are both derived from i, which is saved as the
                // gold. Gold 300005 must come with level 5; levels past the last one are fine here
                // because a load keeps them.
                d.lastSelectedLevelId = i % 1000;
                d.clearedLevelIds = ClearedIn(i);
                SaveManager::Save(d);
                const char tick = 1;
                // Sends one byte, after the first save has returned. The `!` uses the result of
                // write, which a cast to void alone does not do for every compiler.
                if (i == start) (void)!write(pipeFd[1], &tick, 1);
            }
        }
        // With the parent's write end closed, the read below returns if the child dies early
        // instead of waiting forever.
        close(pipeFd[1]);
        char tick;
        // The child has saved once; let it run into a later save, then kill it.
        (void)!read(pipeFd[0], &tick, 1);
        // A spin of random length moves the kill to different points of a save. The volatile
        // variable keeps the compiler from removing the loop.
        std::uniform_int_distribution<int> spin(0, 200000);
        volatile int sink = 0;
        for (int n = spin(rng); n > 0; --n) sink = sink + 1;
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing can write the file while it is checked.
        waitpid(child, &status, 0);
        close(pipeFd[0]);

        // A leftover temporary file shows that the kill fell inside a save. It is counted for the
        // printout and not required, as it depends on timing.
        if (fs::exists(SaveManager::SavePath() + ".tmp")) ++midWrite;
        tw.log().Clear();
        SaveData d = SaveManager::Load();
        // The child reported its first save before the kill, so the gold must be at least `start`.
        // The other two members are worked out again from the gold, so parts of two different
        // records would not agree.
        const bool whole = tw.log().Count(LogLevel::Error) == 0 && d.gold >= start &&
                           d.lastSelectedLevelId == d.gold % 1000 &&
                           d.clearedLevelIds == ClearedIn(d.gold);
        if (!whole) ++damaged;
        if (d.gold > last) ++advanced;
        last = d.gold;
    }
    std::cout << "[ crash ] kills=" << kKills << " damaged loads=" << damaged << " newer record after kill=" << advanced
              << " killed mid-write=" << midWrite << "\n";
    EXPECT_EQ(damaged, 0);
    // Follows from the ranges: each child saved at least once, with numbers above those of the
    // child before, so every kill must leave a newer record.
    EXPECT_EQ(advanced, kKills);
}

// The file is written without a JSON tree, byte for byte as the reflection writer prints the
// record, so files written before and after read alike.
TEST(SaveManager, TheFileHoldsTheBytesTheReflectionWriterPrints) {
    TestWorld tw;
    // Three records for three shapes: the defaults, lists with several entries, and numbers at the
    // limits of int together with an empty list.
    SaveData lists;
    lists.unlockedWeaponIds = {0, 3, 12};
    lists.unlockedCharacterIds = {5, 0};
    lists.clearedLevelIds = {0, 1, 2, 39};
    SaveData extremes;
    extremes.gold = 2147483647;
    extremes.selectedCharacterId = -7;
    // The lowest int, written as a subtraction because 2147483648 does not fit an int by itself.
    extremes.selectedWeaponId = -2147483647 - 1;
    extremes.unlockedWeaponIds.clear();
    extremes.lastSelectedLevelId = -1;
    for (const SaveData& d : {SaveData{}, lists, extremes}) {
        SaveManager::Save(d);
        SaveContext ctx;
        // The empty weapon list is expected in the file as it stands: id 0 is put back when
        // loading, not when saving. The file ends with one newline after the object.
        EXPECT_EQ(ReadText(SaveManager::SavePath()), SaveFields(RecordType<SaveData>(), &d, ctx).dump(4) + "\n");
    }
}

// A load reads the file every time: what anyone else wrote there is what the next load gives,
// even when it is the same length and written at once, in place.
TEST(SaveManager, ALoadSeesEveryChangeMadeBehindItsBack) {
    TestWorld tw;
    SaveData d;
    d.gold = 5;
    SaveManager::Save(d);
    // Loads once before the change, so that anything kept in memory from this file is in place and
    // would show if it were used again.
    ASSERT_EQ(SaveManager::Load().gold, 5);

    std::string text = ReadText(SaveManager::SavePath());
    const size_t at = text.find("\"gold\": 5,");
    ASSERT_NE(at, std::string::npos);
    // 10 is the length of `"gold": 5,` and the new text is just as long, so the file's size gives
    // no hint of the change.
    text.replace(at, 10, "\"gold\": 7,");
    std::ofstream(SaveManager::SavePath(), std::ios::binary | std::ios::trunc) << text;  // same file, same size
    EXPECT_EQ(SaveManager::Load().gold, 7);

    WriteText(SaveManager::SavePath(), R"({"gold": 40, "clearedLevelIds": [3]})");
    SaveData other;
    // This form fills a record of the caller's. Members the file lacks must come out as defaults,
    // as the weapon list shows.
    SaveManager::Load(other);
    EXPECT_EQ(other.gold, 40);
    EXPECT_EQ(other.clearedLevelIds, Ints{3});
    EXPECT_EQ(other.unlockedWeaponIds, Ints{0});

    tw.log().Clear();
    WriteText(SaveManager::SavePath(), "{\"gold\": ");
    // A file that no longer parses gives the defaults, not the gold 40 loaded a moment ago.
    EXPECT_EQ(SaveManager::Load().gold, 0);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "[SaveManager] 로드 실패: "));

    // A record saved without what every player owns loads normalised, cached or not.
    SaveData bare;
    bare.unlockedWeaponIds.clear();
    bare.gold = 11;
    SaveManager::Save(bare);
    // The list was saved empty and still loads with 0, so a record remembered from the save must
    // go through the same normalising as one read from disk.
    EXPECT_EQ(SaveManager::Load().unlockedWeaponIds, Ints{0});
    // With the file gone the remembered record must go too: gold 11 would mean that Load never
    // looked at the disk.
    std::filesystem::remove(SaveManager::SavePath());
    EXPECT_EQ(SaveManager::Load().gold, 0);
}

// Loading what was just saved (the gold at every kill) takes no heap once warm.
TEST(SaveManager, AWarmLoadOfAnUnchangedFileTakesNoHeap) {
    TestWorld tw;
    SaveData d;
    d.gold = 120;
    d.clearedLevelIds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SaveManager::Save(d);
    SaveData into;
    // Two loads warm things up: the lists in `into` get their capacity, and later loads can reuse
    // it. A new SaveData in each turn would have to allocate for its lists.
    SaveManager::Load(into);
    SaveManager::Load(into);
    const size_t before = engine::testing::AllocationCount();
    for (int i = 0; i < 20; ++i) SaveManager::Load(into);
    // The difference is exact, so a single allocation in twenty loads fails the test. Nothing but
    // Load runs between the two readings.
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0u);
    EXPECT_EQ(into.gold, 120);
    EXPECT_EQ(into.clearedLevelIds.size(), 10u);
}

// A file from before the campaign's tally and its view: the view is still to come, and the
// gold earned is at least what the player holds. A file that has them reads them back.
TEST(SaveManager, TheCampaignMembersHaveDefaultsForOlderFiles) {
    TestWorld tw;
    WriteText(SaveManager::SavePath(), kPlayersFile);
    SaveData old = SaveManager::Load();
    EXPECT_EQ(old.gold, 120);
    // The file has no goldEarned, and its default of 0 would be less than the 120 the player
    // holds, so the load raises it to 120.
    EXPECT_EQ(old.goldEarned, 120);
    EXPECT_FALSE(old.campaignCompleteSeen);
    // A missing member is normal for an older file, unlike a member of the wrong kind, so it gives
    // no warning.
    EXPECT_EQ(tw.log().Count(LogLevel::Warning), 0);

    // 9000 is above the gold of 120, so the load must leave it as stored: the gold held is a lower
    // bound and does not replace the tally.
    old.goldEarned = 9000;
    old.campaignCompleteSeen = true;
    SaveManager::Save(old);
    const SaveData back = SaveManager::Load();
    EXPECT_EQ(back.goldEarned, 9000);
    EXPECT_TRUE(back.campaignCompleteSeen);
}
