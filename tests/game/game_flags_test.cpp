// The game's own flags: --level is taken out of the command line with its number and
// --autoplay alone, the rest is left in order for the engine's parser, and a missing or bad
// number is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameFlags.h"

namespace {

TEST(GameFlags, LevelAndAutoplayAreTakenOutAndTheRestLeftForTheEngine) {
    struct Case {
        std::vector<std::string> args;  // after the program name
        const char* error;              // part of the message, or null when the line is fine
        std::optional<int> level;
        std::vector<std::string> rest;  // what the engine gets, after the program name
        bool autoplay = false;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "5"}, nullptr, std::nullopt, {"--headless", "--frames", "5"}},
        {{"--level", "2", "--scene", "Game_Scene"}, nullptr, 2, {"--scene", "Game_Scene"}},
        {{"--scene", "Game_Scene", "--level", "0"}, nullptr, 0, {"--scene", "Game_Scene"}},
        {{"--level", "1", "--level", "3"}, nullptr, 3, {}},
        {{"--level", "-1"}, nullptr, -1, {}},  // below 0: the save keeps level 0
        {{"--level", "99"}, nullptr, 99, {}},  // past the last: the level loader clamps it
        {{"--level"}, "--level needs a level number", std::nullopt, {}},
        {{"--level", "two"}, "--level: \"two\" is not a whole number", std::nullopt, {}},
        {{"--level", "2.5"}, "is not a whole number", std::nullopt, {}},
        {{"--level", ""}, "is not a whole number", std::nullopt, {}},
        {{"--level", "--headless"}, "\"--headless\" is not a whole number", std::nullopt, {}},
        {{"--level", "99999999999"}, "is not a whole number", std::nullopt, {}},
        {{"--level", "4", "--autoplay", "--headless"}, nullptr, 4, {"--headless"}, true},
        {{"--autoplay"}, nullptr, std::nullopt, {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage{"peekshot"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> args;
        for (std::string& s : storage) args.push_back(s.data());
        SCOPED_TRACE(::testing::PrintToString(c.args));
        GameFlags flags;
        std::string error;
        const bool ok = TakeGameFlags(args, flags, error);
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(flags.level, c.level);
        EXPECT_EQ(flags.autoplay, c.autoplay);
        std::vector<std::string> rest(args.begin() + 1, args.end());
        EXPECT_EQ(std::string(args.front()), "peekshot");
        EXPECT_EQ(rest, c.rest);
    }
}

}  // namespace
