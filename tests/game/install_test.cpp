// `cmake --install` into a scratch prefix, then the installed game run from somewhere else:
// it finds its own content there (not the source tree's, not a stray ./Assets), runs headless,
// and says the version the home screen shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Menu/VersionLabel.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// Runs a shell command line and collects what it printed.
Result Shell(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A path in single quotes for the shell.
std::string Quote(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("peekshot-install-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        prefix = root / "prefix with space";
        away = root / "elsewhere";
        fs::create_directories(away / "Assets");  // a stray Assets/ where the player happens to be
    }
    void TearDown() override { fs::remove_all(root); }

    // The installed game, started from `away` with nothing pointing it at any content.
    Result Game(const std::string& args) {
        return Shell("cd " + Quote(away) + " && env -u PEEKSHOT_ASSETS_DIR PEEKSHOT_DATA_DIR=" + Quote(root / "data") +
                   " " + Quote(prefix / "bin" / "peekshot") + " " + args + " </dev/null");
    }

    fs::path root, prefix, away;
};

TEST_F(InstalledGame, InstallsAndRunsFromItsPrefix) {
    const Result install =
        Shell(Quote(PEEKSHOT_CMAKE) + " --install " + Quote(PEEKSHOT_BUILD_DIR) + " --prefix " + Quote(prefix));
    ASSERT_EQ(install.code, 0) << install.output;

    const fs::path data = prefix / "share" / "peekshot" / "Assets";
    for (const char* file : {"Scenes/Main_Scene.scene.json", "Scenes/Game_Scene.scene.json", "Fonts/DejaVuSans.ttf",
                             "Data/Main.weapons.json", "Audio/UI_Click.wav"})
        EXPECT_TRUE(fs::is_regular_file(data / file)) << file;
    EXPECT_FALSE(fs::exists(data / "Script")) << "the game's sources are not content";
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/peekshot.svg"));
    const std::string entry = ReadText(prefix / "share/applications/peekshot.desktop");
    EXPECT_NE(entry.find("Exec=\"" + (prefix / "bin" / "peekshot").string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=peekshot\n"), std::string::npos) << entry;

    // Its own content, not the stray folder of the working directory nor the source tree.
    const Result check = Game("--check-content");
    EXPECT_EQ(check.code, 0) << check.output;
    EXPECT_NE(check.output.find(" files in " + (prefix / "bin").string() + "/../share/peekshot/Assets, 0 errors"),
              std::string::npos)
        << check.output;

    const Result run = Game("--headless --frames 30");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;

    // One version, wherever it shows.
    const Result version = Game("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, std::string("peekshot ") + VersionLabel::Version() + "\n");
}

}  // namespace
