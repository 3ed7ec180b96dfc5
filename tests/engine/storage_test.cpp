// Storage: the data directory rule, atomic file replacement, and the preference store.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using engine::Storage;

// Binary mode keeps every byte as stored, so the exact text comparisons below hold. A file that
// cannot be opened yields an empty string, which then fails against the expected text.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before a test reads it. Existing content is truncated.
void WriteRaw(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(StorageDataDir, FlagThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* flag;
        const char* env;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Going down the rows, the winning source is blanked so that the next one shows. An empty
    // string counts as unset, just as null does. Flag and environment paths are taken as they
    // stand, while the XDG and home paths get the application name appended.
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/p", "/flag"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/peekshot"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/peekshot"},
        {"", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/peekshot"},  // XDG paths must be absolute
        {"", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Storage::ResolveDataDir(c.flag, c.env, c.xdg, c.home, "peekshot"), c.expected)
            << c.flag << " " << (c.env ? c.env : "-") << " " << (c.xdg ? c.xdg : "-");
}

TEST(StorageDataDir, TestWorldsWriteIntoTheirScratchDir) {
    engine::testing::TestWorld tw;
    Storage& s = tw->System<Storage>();
    EXPECT_EQ(s.DataDir(), tw.dataDir().string());
    EXPECT_TRUE(s.Write("save.json", "{}"));
    EXPECT_EQ(ReadAll(tw.dataDir() / "save.json"), "{}");
    EXPECT_EQ(s.Read("save.json").value_or("?"), "{}");
    // Only plain file names: nothing may escape the data directory. The folder above it is
    // one of the test's own, so anything that lands there came from here.
    const fs::path above = tw.dataDir() / "above";
    fs::create_directories(above / "data");
    s.SetDataDir((above / "data").string());
    for (const char* bad : {"../x", "a/b", "..", "", "/etc/passwd"}) {
        EXPECT_EQ(s.PathFor(bad), "") << bad;
        EXPECT_FALSE(s.Write(bad, "x")) << bad;
    }
    EXPECT_FALSE(fs::exists(above / "x"));
}

TEST(StorageAtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaries) {
    engine::testing::TestWorld tw;
    const fs::path target = tw.dataDir() / "file.txt";
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomic(target.string(), "first version, longer", &error)) << error;
    ASSERT_TRUE(engine::WriteFileAtomic(target.string(), "second", &error)) << error;
    EXPECT_EQ(ReadAll(target), "second");
    int files = 0;
    for (auto& e : fs::directory_iterator(tw.dataDir())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A directory that does not exist: a clear failure and nothing written.
    EXPECT_FALSE(engine::WriteFileAtomic((tw.dataDir() / "missing" / "f.txt").string(), "x", &error));
    EXPECT_EQ(error, "cannot write " + (tw.dataDir() / "missing" / "f.txt").string() + ": " + std::strerror(ENOENT));
}

// Whatever sits at the fixed temporary name (an interrupted write's file, a link someone
// planted, a folder, a pipe), the write goes into a file of its own making: the thing the
// link points at is never written, and the leftover never blocks the save.
TEST(StorageAtomicFile, ALeftoverAtTheTemporaryNameIsNeverWrittenThroughNorInTheWay) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& tmp, const fs::path& victim);
    };
    const Case cases[] = {
        {"an old temporary file", [](const fs::path& tmp, const fs::path&) { WriteRaw(tmp, "half a rec"); }},
        {"a link to a file outside", [](const fs::path& tmp, const fs::path& victim) { fs::create_symlink(victim, tmp); }},
        {"a dangling link", [](const fs::path& tmp, const fs::path& victim) {
             fs::create_symlink(victim.parent_path() / "not-there", tmp);
         }},
        {"an empty folder", [](const fs::path& tmp, const fs::path&) { fs::create_directory(tmp); }},
        {"a folder with a file in it", [](const fs::path& tmp, const fs::path&) {
             fs::create_directory(tmp);
             WriteRaw(tmp / "inside", "x");
         }},
        {"a pipe", [](const fs::path& tmp, const fs::path&) { ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld tw;
        const fs::path target = tw.dataDir() / "save.json";
        const fs::path tmp = tw.dataDir() / "save.json.tmp";
        const fs::path victim = tw.dataDir().parent_path() / (tw.dataDir().filename().string() + "-victim.txt");
        WriteRaw(victim, "the player's own file");
        c.plant(tmp, victim);
        std::string error;
        for (const char* text : {"first", "second"}) {  // a second write finds the same leftover or none
            EXPECT_TRUE(engine::WriteFileAtomic(target.string(), text, tmp.string(), &error)) << error;
            EXPECT_EQ(ReadAll(target), text);
        }
        EXPECT_EQ(ReadAll(victim), "the player's own file");
        EXPECT_FALSE(fs::is_symlink(target));
        fs::remove(victim);
    }
}

// Only a regular file is replaced. A link at the path is replaced by the new file (what it
// pointed at is untouched); a folder or a pipe there is refused with a reason.
TEST(StorageAtomicFile, OnlyAFileOrALinkIsReplaced) {
    engine::testing::TestWorld tw;
    const fs::path victim = tw.dataDir() / "victim.txt";
    WriteRaw(victim, "kept");
    const fs::path link = tw.dataDir() / "link.json";
    fs::create_symlink(victim, link);
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomic(link.string(), "new", &error)) << error;
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(link), "new");
    EXPECT_EQ(ReadAll(victim), "kept");

    const fs::path folder = tw.dataDir() / "folder.json";
    fs::create_directory(folder);
    const fs::path pipe = tw.dataDir() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const struct {
        fs::path path;
        const char* why;
        int code;
    } refused[] = {{folder, ": a folder is there", EISDIR}, {pipe, ": not a regular file", EINVAL}};
    for (const auto& r : refused) {
        int code = 0;
        EXPECT_FALSE(engine::WriteFileAtomic(r.path.string(), "x", &error, &code)) << r.path;
        EXPECT_EQ(error, "cannot replace " + r.path.string() + r.why);
        EXPECT_EQ(code, r.code);
        EXPECT_EQ(engine::CreateReplacingFile(r.path.string(), &error), -1) << r.path;
        EXPECT_EQ(error, "cannot replace " + r.path.string() + r.why);
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// A file written as it goes (a recording) is in place, new, from the moment it is made.
TEST(StorageAtomicFile, AReplacingFileIsNewAndInPlaceAtOnce) {
    engine::testing::TestWorld tw;
    const fs::path victim = tw.dataDir() / "victim.txt";
    WriteRaw(victim, "kept");
    const fs::path path = tw.dataDir() / "run.txt";
    fs::create_symlink(victim, path);
    std::string error;
    const int fd = engine::CreateReplacingFile(path.string(), &error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    ASSERT_TRUE(engine::WriteAllBytes(fd, "line 1\n"));
    EXPECT_EQ(ReadAll(path), "line 1\n");
    ::close(fd);
    EXPECT_EQ(ReadAll(victim), "kept");
    // A folder that is not there is not made.
    EXPECT_EQ(engine::CreateReplacingFile((tw.dataDir() / "no" / "run.txt").string(), &error), -1);
    EXPECT_FALSE(fs::exists(tw.dataDir() / "no"));
}

TEST(StoragePrefs, ValuesPersistAcrossRunsWithTheirTypes) {
    engine::testing::TestWorld first;
    const fs::path dir = first.dataDir();
    {
        Prefs& p = first->System<Prefs>();
        EXPECT_FALSE(p.HasKey("gold"));  // no file yet: empty
        p.SetInt("gold", 1250);
        p.SetFloat("volume", 0.1f);
        // A whole number is the hard case: it must still be known as a float after a trip through
        // the file, which the GetInt check below proves.
        p.SetFloat("whole", 3.0f);
        p.SetString("name", "Ana \"the\" Ace");
        p.SetBool("tutorialDone", true);
        p.SetInt("temp", 1);
        p.DeleteKey("temp");
        p.SetFloat("bad", std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(p.Save());
    }
    // Exactly one error also shows that starting without a preference file and deleting a key log
    // none.
    EXPECT_EQ(first.log().Count(engine::LogLevel::Error), 1);  // the NaN was refused
    engine::World second;
    // The directory is set before Prefs is fetched, so the second world loads what the first one
    // saved.
    second.System<Storage>().SetDataDir(dir.string());
    Prefs& p = second.System<Prefs>();
    EXPECT_EQ(p.GetInt("gold"), 1250);
    // Compared exactly, not nearly: the saved text must carry enough digits to give back the same
    // float.
    EXPECT_EQ(p.GetFloat("volume"), 0.1f);
    EXPECT_EQ(p.GetFloat("whole"), 3.0f);
    EXPECT_EQ(p.GetInt("whole", -1), -1);  // a float key never reads as an int
    // Conversion goes one way: an int key reads as a float, but a float key asked for as an int
    // gives the fallback.
    EXPECT_EQ(p.GetFloat("gold"), 1250.0f);
    EXPECT_EQ(p.GetString("name"), "Ana \"the\" Ace");
    EXPECT_TRUE(p.GetBool("tutorialDone"));
    EXPECT_EQ(p.GetString("gold", "none"), "none");
    EXPECT_FALSE(p.HasKey("temp"));
    EXPECT_FALSE(p.HasKey("bad"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("gold"));
    // Declared later, the second world is destroyed first, so the first is made current again
    // before that happens.
    first.world().MakeCurrent();
}

TEST(StoragePrefs, ADamagedFileIsReportedOnceReadAsEmptyAndKeptUntilSaved) {
    engine::testing::TestWorld tw;
    const fs::path file = tw.dataDir() / Prefs::kFileName;
    // Cut off inside a string after 25 characters, hence column 26 in the message. The gold entry
    // is complete, yet it must not be salvaged: reads give the fallback, not 12.
    const std::string damaged = "{\"gold\": 12, \"name\": \"tru";
    WriteRaw(file, damaged);
    Prefs& p = tw->System<Prefs>();
    EXPECT_EQ(p.GetInt("gold", -1), -1);
    EXPECT_FALSE(p.HasKey("name"));
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Error, "is damaged (line 1, column 26: malformed JSON"))
        << ::testing::PrintToString(tw.log().Messages(engine::LogLevel::Error));
    // Reading on, and the exit save with nothing changed, leave the damaged file alone.
    EXPECT_EQ(p.GetInt("gold", -1), -1);
    // Having nothing to save counts as success, and the unchanged bytes below show that no write
    // took place.
    EXPECT_TRUE(p.SaveIfChanged());
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(ReadAll(file), damaged);
    // The next deliberate save replaces it with a sound one.
    p.SetInt("gold", 5);
    EXPECT_TRUE(p.Save());
    // Only the new key is there, as nothing of the damaged text is merged in. The comparison also
    // fixes the layout: two-space indent and a final newline.
    EXPECT_EQ(ReadAll(file), "{\n  \"gold\": 5\n}\n");
}

TEST(StoragePrefs, HandEditedNumbersAnIntCannotHoldReadAsTheFallback) {
    engine::testing::TestWorld tw;
    WriteRaw(tw.dataDir() / Prefs::kFileName,
             "{\"huge\": 18446744073709551615, \"big\": 2147483648, \"low\": -2147483649, \"max\": 2147483647}");
    Prefs& p = tw->System<Prefs>();
    EXPECT_EQ(p.GetInt("huge", 7), 7);  // not -1, which a signed read of 2^64 - 1 would give
    // One past the int maximum; narrowed carelessly it would wrap to -2147483648. The next value
    // is one below the minimum, and the last is the maximum itself, which must still be accepted.
    EXPECT_EQ(p.GetInt("big", 7), 7);
    EXPECT_EQ(p.GetInt("low", 7), 7);
    EXPECT_EQ(p.GetInt("max", 7), 2147483647);
}

TEST(StoragePrefs, AFileThatIsNotAnObjectCountsAsDamaged) {
    engine::testing::TestWorld tw;
    // Well-formed JSON of the wrong kind, so parsing succeeds and the separate check for an object
    // must reject it, with its own message and no line or column.
    WriteRaw(tw.dataDir() / Prefs::kFileName, "[1, 2]");
    EXPECT_FALSE(tw->System<Prefs>().HasKey("x"));
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Error, "is damaged (it does not hold an object {...})"));
}

}  // namespace
