// The command line: every flag read strictly, every mistake refused with a message that says
// which flag and why.
#include <gtest/gtest.h>

#include <functional>

#include "app/Peekshot.h"
#include "engine/app/AppOptions.h"

using namespace engine;

namespace {

// Drives ParseAppOptions with a table of command lines and checks either the options it fills in
// or a piece of its error message. Each row is an OptionCase: a null error means the line must
// parse and check then looks at the options, while a set error means the line must be refused and
// check stays null. Parse puts the program name in front, as a real argv has it, and the loop at
// the end of ParseTable runs the rows one by one. A second test looks for flags, program name and
// default scene in the text from AppUsage.
struct OptionCase {
    std::vector<const char*> args;  // after the program name
    const char* error;              // part of the message, or null when the line is fine
    // Called only when error is null. A row that should parse therefore needs a real function
    // here, since calling an empty std::function throws.
    std::function<void(const AppOptions&)> check;
};

// Unlike the argv given to main, this array has no null pointer after the last argument, so the
// parser has to go by the count it is passed.
ParseOutcome Parse(const std::vector<const char*>& args, AppOptions& o, std::string& error) {
    std::vector<const char*> argv{"peekshot"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(AppOptions, ParseTable) {
    const std::vector<OptionCase> cases = {
        {{}, nullptr,
         [](const AppOptions& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.frames);
             EXPECT_EQ(o.screenWidth, 540);
             EXPECT_EQ(o.screenHeight, 960);
             EXPECT_FALSE(o.safeArea);
             EXPECT_FALSE(o.seed);
             EXPECT_FALSE(o.gizmos);
             EXPECT_FALSE(o.frameStats);
             EXPECT_TRUE(o.addTemplates.empty());
         }},
        {{"--headless", "--frames", "5"}, nullptr,
         [](const AppOptions& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.frames, 5);
         }},
        {{"--frames", "0"}, nullptr, [](const AppOptions& o) { EXPECT_EQ(o.frames, 0); }},
        {{"--frame-stats"}, nullptr, [](const AppOptions& o) { EXPECT_TRUE(o.frameStats); }},
        {{"--scene", "Game_Scene", "--data-dir", "/tmp/p s", "--seed", "18446744073709551615"}, nullptr,
         [](const AppOptions& o) {
             EXPECT_EQ(o.scene, "Game_Scene");
             EXPECT_EQ(o.dataDir, "/tmp/p s");
             // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value. A seed read
             // through a signed type or a double would not come back exact.
             EXPECT_EQ(o.seed, 18446744073709551615ull);
         }},
        {{"--screen", "1080x1920", "--safe-area", "0,66.5,1080,1788"}, nullptr,
         [](const AppOptions& o) {
             EXPECT_EQ(o.screenWidth, 1080);
             EXPECT_EQ(o.screenHeight, 1920);
             // The lines below dereference safeArea. A failing ASSERT returns from this lambda
             // only, so the remaining rows of the table still run.
             ASSERT_TRUE(o.safeArea);
             // 66.5 has an exact float form, so plain equality works here without a tolerance.
             EXPECT_EQ(o.safeArea->y, 66.5f);
             EXPECT_EQ(o.safeArea->height, 1788);
         }},
        {{"--screenshot", "10:a.png", "--screenshot", "299:out/C:b.png"}, nullptr,
         [](const AppOptions& o) {
             ASSERT_EQ(o.screenshots.size(), 2u);
             EXPECT_EQ(o.screenshots[0].frame, 10);
             EXPECT_EQ(o.screenshots[0].file, "a.png");
             EXPECT_EQ(o.screenshots[1].frame, 299);
             // The split is at the first colon: "299:out/C:b.png" gives frame 299 and keeps the
             // later colon in the file name. Splitting at the last one would leave "299:out/C" as
             // the frame.
             EXPECT_EQ(o.screenshots[1].file, "out/C:b.png");
         }},
        {{"--input", "taps.json", "--record", "run.input", "--dump", "Canvas/Score", "--check-content", "--help", "--version"},
         nullptr,
         [](const AppOptions& o) {
             EXPECT_EQ(o.inputFile, "taps.json");
             EXPECT_EQ(o.recordFile, "run.input");
             EXPECT_EQ(o.dumpPath, "Canvas/Score");
             // Asking for help or the version still parses as ParseOutcome::Run. The parser only
             // sets the booleans, and acting on them is left to its caller.
             EXPECT_TRUE(o.checkContent && o.help && o.version);
         }},
        {{"--gizmos", "--add", "Templates/A.template.json", "--add", "Templates/B.template.json"}, nullptr,
         [](const AppOptions& o) {
             EXPECT_TRUE(o.gizmos);
             // A repeated --add appends instead of replacing, and the order of the command line is
             // kept.
             EXPECT_EQ(o.addTemplates, (std::vector<std::string>{"Templates/A.template.json", "Templates/B.template.json"}));
         }},

        {{"--bogus"}, "unknown option \"--bogus\"", nullptr},
        {{"headless"}, "unknown option \"headless\"", nullptr},
        {{"--frames"}, "--frames needs", nullptr},
        {{"--frames", "-1"}, "--frames: \"-1\"", nullptr},
        {{"--frames", "ten"}, "--frames: \"ten\"", nullptr},
        {{"--frames", "5x"}, "--frames: \"5x\"", nullptr},
        {{"--frames", "99999999999999999999"}, "--frames", nullptr},
        {{"--frames", "--headless"}, "--frames", nullptr},
        {{"--seed", "-3"}, "--seed: \"-3\"", nullptr},
        {{"--screen", "540"}, "--screen: \"540\"", nullptr},
        {{"--screen", "0x960"}, "--screen: \"0x960\"", nullptr},
        {{"--screen", "540x"}, "--screen: \"540x\"", nullptr},
        {{"--screen", "540x960x2"}, "--screen", nullptr},
        {{"--screen", "99999x960"}, "--screen", nullptr},
        {{"--safe-area", "1,2,3"}, "--safe-area: \"1,2,3\"", nullptr},
        {{"--safe-area", "1,2,3,4,5"}, "--safe-area", nullptr},
        {{"--safe-area", "1,,3,4"}, "--safe-area", nullptr},
        {{"--safe-area", "0,0,nan,4"}, "--safe-area", nullptr},
        {{"--safe-area", "0,0,-5,4"}, "width and height", nullptr},
        {{"--screenshot", "10"}, "--screenshot: \"10\"", nullptr},
        {{"--screenshot", "10:"}, "--screenshot", nullptr},
        {{"--screenshot", ":a.png"}, "--screenshot", nullptr},
        {{"--screenshot", "-1:a.png"}, "--screenshot", nullptr},
        {{"--screenshot"}, "--screenshot needs", nullptr},
        // A forgotten value must not swallow the next flag.
        {{"--scene", "--headless"}, "--scene", nullptr},
        {{"--data-dir", "--frames", "3"}, "--data-dir", nullptr},
        {{"--scene"}, "--scene needs", nullptr},
        {{"--scene", ""}, "--scene needs", nullptr},
        {{"--add"}, "--add needs", nullptr},
        {{"--add", "--gizmos"}, "--add needs", nullptr},
        {{"--record"}, "--record needs", nullptr},
        {{"--record", "--headless"}, "--record needs", nullptr},
    };
    for (const OptionCase& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(" ") + a;
        // Puts the whole command line into any failure below, which is the only sign of which row
        // failed. The trace ends with the loop body.
        SCOPED_TRACE("peekshot" + line);
        // Options and error are new for each row, so a value set by one command line cannot make a
        // later one pass.
        AppOptions o;
        std::string error;
        const ParseOutcome outcome = Parse(c.args, o, error);
        if (c.error) {
            EXPECT_EQ(outcome, ParseOutcome::Error);
            // A substring match, so a row pins down only the part it cares about: some give just
            // the flag, others also the quoted value.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            // ASSERT, because the options mean nothing after a refused parse. A failure here
            // leaves the whole test, so later rows do not run.
            ASSERT_EQ(outcome, ParseOutcome::Run) << error;
            EXPECT_TRUE(error.empty());
            c.check(o);
        }
    }
}

TEST(AppOptions, HelpListsEveryFlag) {
    const GameInfo game = PeekshotGame();
    // Built from the game's own GameInfo, so the program name and default scene expected below
    // follow from PeekshotGame and change with it.
    const std::string help = AppUsage(game.programName, game.firstScene);
    for (const char* flag : {"--headless", "--frames", "--scene", "--data-dir", "--seed", "--screen", "--safe-area",
                             "--input", "--record", "--screenshot", "--gizmos", "--add", "--check-content", "--dump", "--help", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    EXPECT_NE(help.find("Usage: peekshot"), std::string::npos);
    EXPECT_NE(help.find("(default Main_Scene)"), std::string::npos);
    EXPECT_EQ(game.version, PEEKSHOT_VERSION);
}

}  // namespace
