// What is heard: decibels, the mixer's groups and parameters, distance roll-off, blend.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioGain.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Checks the arithmetic that decides how loud a sound is, first as pure functions and then through
// a mixer parsed from JSON. ParseMixer feeds text to AudioMixer::FromJson with a load context that
// gathers errors; a null result means the file was refused. The mixer tests set exposed parameters
// in decibels and read back either the stored value or a group's linear level, which multiplies
// its own level with those of its ancestors. The last test loads the game's own mixer file through
// the asset cache.
std::shared_ptr<AudioMixer> ParseMixer(const std::string& text, std::vector<std::string>* errors = nullptr) {
    LoadContext ctx;
    ctx.file = "Data/Test.mixer.json";
    auto m = AudioMixer::FromJson(Json::parse(text), ctx);
    if (errors) *errors = ctx.errors;
    return m;
}

// Shots sits two levels below the root, has no volume and no exposed parameter, so its level shows
// purely what it inherits. SFX starts at -3 dB to make a file value distinguishable from a default
// of 0.
const char* kMixer = R"({
  "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"},
             {"name": "SFX", "parent": "Master", "volume": -3}, {"name": "Shots", "parent": "SFX"}],
  "exposed": [{"name": "MasterVolume", "group": "Master"}, {"name": "MusicVolume", "group": "Music"},
              {"name": "SFXVolume", "group": "SFX"}]
})";

TEST(AudioGainTest, DecibelConversions) {
    struct Case { float db; float linear; };
    // The relation is linear = 10^(dB / 20): -20 dB gives 10^-1 = 0.1, and -6.0206 dB gives one
    // half.
    const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {20, 10}, {-40, 0.01f}};
    for (const auto& c : cases) {
        // The tolerance scales with the expected value, since the results span 0.01 to 10 and a
        // fixed one would be too loose at the quiet end.
        EXPECT_NEAR(AudioGain::DecibelsToLinear(c.db), c.linear, c.linear * 1e-4f) << c.db << " dB";
        EXPECT_NEAR(AudioGain::LinearToDecibels(c.linear), c.db, 1e-3f) << c.linear;
    }
    // The formula alone would give 10^-4 = 0.0001 here; the floor has to produce an exact zero,
    // hence equality and not a tolerance.
    EXPECT_EQ(AudioGain::DecibelsToLinear(-80), 0.0f) << "-80 dB is silent, not merely quiet";
    EXPECT_EQ(AudioGain::DecibelsToLinear(-200), 0.0f);
    EXPECT_EQ(AudioGain::DecibelsToLinear(NAN), 0.0f);
    // The logarithm of zero is minus infinity and of a negative number is undefined, so both must
    // land on the -80 floor.
    EXPECT_EQ(AudioGain::LinearToDecibels(0), -80.0f);
    EXPECT_EQ(AudioGain::LinearToDecibels(-1), -80.0f);
}

TEST(AudioGainTest, LinearRolloffAndSpatialBlend) {
    struct Case { float distance; float blend; float gain; };
    // min 2, max 10, volume 1, level 1
    const Case cases[] = {
        {0, 1, 1},     {2, 1, 1},      {4, 1, 0.75f}, {6, 1, 0.5f},  {10, 1, 0},
        {15, 1, 0},    {6, 0.5f, 0.75f}, {15, 0.5f, 0.5f}, {15, 0, 1},  {1000, 0, 1},
        {6, 2, 0.5f},  // blend above 1 counts as 1
    };
    // At distance 6 the roll-off is (10 - 6) / (10 - 2) = 0.5. Blend mixes that with full volume:
    // at 0.5 the gain is 0.5 * 1 + 0.5 * 0.5 = 0.75, and at 0 distance has no effect.
    for (const auto& c : cases)
        EXPECT_NEAR(AudioGain::Compute(1, 1, 1, c.blend, c.distance, 2, 10), c.gain, 1e-6f)
            << "distance " << c.distance << " blend " << c.blend;
    EXPECT_NEAR(AudioGain::Compute(0.8f, 0.5f, 0.25f, 1, 6, 2, 10), 0.8f * 0.5f * 0.25f * 0.5f, 1e-6f);
    // A negative volume gives silence, not a negative gain, which would flip the waveform.
    EXPECT_EQ(AudioGain::Compute(-1, 1, 1, 0, 0, 2, 10), 0.0f);
    // Equal distances leave a zero-width range to divide by, so the roll-off has to become a step:
    // full at 5, silent just past it.
    EXPECT_EQ(AudioGain::LinearRolloff(5, 5, 5), 1.0f) << "min = max: full up to it";
    EXPECT_EQ(AudioGain::LinearRolloff(5.01f, 5, 5), 0.0f);
}

TEST(AudioMixerTest, GroupLevelsMultiplyUpTheChain) {
    auto m = ParseMixer(kMixer);
    ASSERT_TRUE(m);
    const int music = m->FindGroup("Music"), shots = m->FindGroup("Shots");
    EXPECT_NEAR(m->GroupLevel(shots), AudioGain::DecibelsToLinear(-3), 1e-6f) << "inherits SFX's -3 dB";
    EXPECT_TRUE(m->SetFloat("MusicVolume", -6.0206f));
    EXPECT_NEAR(m->GroupLevel(music), 0.5f, 1e-4f);
    EXPECT_TRUE(m->SetFloat("MasterVolume", -6.0206f));
    // Both Music and Master now stand at one half, and 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(m->GroupLevel(music), 0.25f, 1e-4f);
    EXPECT_NEAR(m->GroupLevel(shots), 0.5f * AudioGain::DecibelsToLinear(-3), 1e-4f);
    EXPECT_TRUE(m->SetFloat("SFXVolume", -80));
    EXPECT_EQ(m->GroupLevel(shots), 0.0f);
    // Silencing SFX reaches its child Shots but must not touch its sibling Music.
    EXPECT_GT(m->GroupLevel(music), 0.0f);
}

TEST(AudioMixerTest, ParametersSetGetClearAndMissing) {
    // The world is here for its log, which the missing-parameter warning below is read from.
    testing::TestWorld tw;
    auto m = ParseMixer(kMixer);
    ASSERT_TRUE(m);
    // 123 lies outside the allowed decibel range, so it cannot be mistaken for a value the mixer
    // wrote.
    float db = 123;
    EXPECT_TRUE(m->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, -3.0f) << "unset, a parameter reads its group's own volume";
    EXPECT_TRUE(m->SetFloat("SFXVolume", -10));
    EXPECT_TRUE(m->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, -10.0f);
    EXPECT_TRUE(m->ClearFloat("SFXVolume"));
    EXPECT_TRUE(m->GetFloat("SFXVolume", db));
    // Clearing returns to the volume from the file, -3, and not to 0 dB.
    EXPECT_EQ(db, -3.0f);

    db = 123;
    EXPECT_FALSE(m->GetFloat("VoiceVolume", db));
    EXPECT_EQ(db, 123.0f) << "a missing parameter leaves the out value alone";
    EXPECT_FALSE(m->SetFloat("VoiceVolume", 0));
    EXPECT_FALSE(m->ClearFloat("VoiceVolume"));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "no exposed parameter \"VoiceVolume\""));

    EXPECT_TRUE(m->SetFloat("MusicVolume", 35));
    EXPECT_TRUE(m->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 20.0f) << "clamped to +20 dB";
    // NaN is refused rather than clamped, and the earlier 20 dB stays in force.
    EXPECT_FALSE(m->SetFloat("MusicVolume", NAN));
    EXPECT_TRUE(m->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 20.0f);
}

TEST(AudioMixerTest, BadFilesNameTheFieldAndTheFault) {
    // A parent must be listed before its children. That makes the first group the single root and
    // leaves no way to write a parent cycle.
    struct Bad { const char* json; const char* error; };
    const Bad cases[] = {
        {R"({"groups": []})", "groups: expected a list of at least one group"},
        {R"({"groups": [{"name": "Master", "parent": "X"}]})", "groups[0].parent: the first group is the root"},
        {R"({"groups": [{"name": "Master"}, {"name": "Music"}]})", "groups[1]: every group after the first names"},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "B"}, {"name": "B", "parent": "Master"}]})",
         "groups[1].parent: no group called \"B\" listed before"},
        {R"({"groups": [{"name": "Master", "volume": -90}]})", "groups[0].volume: volume is in dB"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "V", "group": "Music"}]})",
         "exposed[0].group: no group called \"Music\""},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "V", "group": "Master"}, {"name": "W", "group": "Master"}]})",
         "exposed[1].group: group \"Master\" already has a parameter"},
        {R"({"groups": [{"name": "Master", "gain": 1}]})", "groups[0].gain: unknown member"},
    };
    for (const auto& bad : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseMixer(bad.json, &errors)) << bad.json;
        bool found = false;
        // The wanted text may appear in any of the collected errors, so extra errors do not fail a
        // row.
        for (const auto& e : errors) found |= e.find(bad.error) != std::string::npos;
        EXPECT_TRUE(found) << "wanted \"" << bad.error << "\" for " << bad.json << "\ngot: "
                           << (errors.empty() ? std::string("no error") : errors.front());
    }
}

TEST(AudioMixerTest, ShippedMixerLoadsThroughTheAssetCache) {
    testing::TestWorld tw;
    auto m = AssetCache::Load<AudioMixer>("Data/Game.mixer.json");
    ASSERT_TRUE(m) << (tw.log().Entries().empty() ? "" : tw.log().Entries().front().message);
    float db;
    EXPECT_TRUE(m->GetFloat("MusicVolume", db));
    EXPECT_TRUE(m->GetFloat("SFXVolume", db));
    // FindGroup returns an index; zero or more counts as found.
    EXPECT_GE(m->FindGroup("Music"), 0);
    EXPECT_GE(m->FindGroup("SFX"), 0);
}

}  // namespace
}  // namespace engine
