// Layer names from Assets/Data/layers.json, the defaults without it, and bad layer files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/reflect/Json.h"
#include "engine/scene/Asset.h"
#include "engine/scene/LayerMask.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

/// Points the asset cache at another Assets/ folder for one test.
class AssetRootScope {
public:
    // Remembers the current root before switching, since the initialiser runs ahead of the body.
    // Clearing the cache after the switch keeps anything loaded from the old folder from answering
    // for the new one.
    explicit AssetRootScope(const std::string& dir) : old_(AssetCache::Root()) {
        AssetCache::SetRoot(dir);
        AssetCache::Clear();
    }
    // Puts the old root back and clears again, so nothing read from the temporary folder leaks
    // into later tests.
    ~AssetRootScope() {
        AssetCache::SetRoot(old_);
        AssetCache::Clear();
    }

private:
    std::string old_;
};

TEST(LayerMaskTest, ShippedNames) {
    testing::TestWorld tw;
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("enemy"), -1) << "names are exact";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Player");
    // 31 is the last valid layer and has no name here. 32 and -1 lie outside the range, and they
    // give the same empty string instead of failing.
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // Bits 9 and 12 together: 512 + 4096 = 4608.
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "Cover"}), (1 << 9) | (1 << 12));

    LogCapture log;
    // An unknown name adds no bit and does not spoil the rest, so the mask stays 512 and the
    // warning quotes the misspelt name.
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "Enemmy"}), 1 << 9);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Enemmy"));
}

TEST(LayerMaskTest, DefaultsWithoutTheFileAndErrorsForABrokenOne) {
    testing::TestWorld tw;
    const auto dir = tw.dataDir() / "Assets";
    // Makes the Data folder but no layers.json yet, so the first block meets a missing file and
    // the second a broken one.
    std::filesystem::create_directories(dir / "Data");
    {
        AssetRootScope root(dir.string());
        EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
        EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
        EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
        EXPECT_EQ(tw.log().Count(LogLevel::Error), 0) << "a missing file is not an error";
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next lookup reads it. Layer 40 is beyond 31, which makes the whole file invalid.
    std::ofstream(dir / "Data/layers.json") << R"({"layers": {"Default": 0, "Wall": 40}})";
    {
        // A second scope clears the cache again, so the defaults served in the first block cannot
        // hide the new file.
        AssetRootScope root(dir.string());
        EXPECT_EQ(LayerMask::NameToLayer("UI"), 5) << "falls back to the defaults";
        // The log has counted since the world was made and stood at 0 above, so 1 means this file
        // was reported once. It must be an ASSERT because the next line indexes the first message.
        ASSERT_EQ(tw.log().Count(LogLevel::Error), 1);
        const std::string msg = tw.log().Messages(LogLevel::Error)[0];
        EXPECT_NE(msg.find("Data/layers.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find("layers.Wall"), std::string::npos) << msg;
    }
}

TEST(LayerMaskTest, ParseRejects) {
    struct Case {
        const char* text;
        const char* errorMentions;
    };
    // Pairs a text that breaks one rule with a piece of the message it must produce. Field errors
    // have to carry the path, such as layers.Default, so the author of a file can find the bad
    // entry.
    const Case cases[] = {
        {"{", "JSON"},
        {R"({"names": {}})", "layers"},
        {R"({"layers": ["Default"]})", "layers"},
        {R"({"layers": {"Default": 0}, "extra": 1})", "extra"},
        {R"({"layers": {"Default": "0"}})", "layers.Default"},
        {R"({"layers": {"Default": 0.5}})", "layers.Default"},
        {R"({"layers": {"Wall": -1}})", "outside 0..31"},
        {R"({"layers": {"Default": 0, "Floor": 0}})", "already called \"Default\""},
        {R"({"layers": {"": 3}})", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(LayerNames::Parse(c.text, error), nullptr);
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    }
    std::string error;
    auto ok = LayerNames::Parse(R"({"layers": {"Default": 0, "Water": 4}})", error);
    ASSERT_NE(ok, nullptr) << error;
    EXPECT_EQ(ok->names[4], "Water");
    EXPECT_EQ(ok->names[5], "") << "a file names every layer it wants; UI is not added";
}

TEST(LayerMaskTest, MaskFieldsReadLayerNamesAndWriteThemBack) {
    testing::TestWorld tw;  // the layer names come from the world's assets
    struct Case {
        const char* json;
        int bits;
        const char* written;
    };
    // Input may be names or a plain number, but saving prefers names: 512 is bit 9 and comes back
    // as "Enemy".
    const Case cases[] = {
        {R"(["Enemy", "HitBox"])", (1 << 9) | (1 << 11), R"(["Enemy","HitBox"])"},
        {"[]", 0, "[]"},
        {"512", 1 << 9, R"(["Enemy"])"},
        {"8", 1 << 3, "8"},  // layer 3 has no name: only bits can say it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx;
        LayerMask mask;
        FieldTraits<LayerMask>::Load(Json::parse(c.json), mask, ctx);
        EXPECT_TRUE(ctx.Ok());
        EXPECT_EQ(mask, c.bits);
        SaveContext save;
        EXPECT_EQ(FieldTraits<LayerMask>::Save(mask, save).dump(), c.written);
    }

    LoadContext ctx;
    // Starts from a nonzero value so that an overwrite would show. The first load mixes a valid
    // name with a number, and storing its good half would leave 512; the second is a bare string
    // instead of a list. Both report into the same context, hence two errors.
    LayerMask mask = 1;
    FieldTraits<LayerMask>::Load(Json::parse(R"(["Enemy", 3])"), mask, ctx);
    FieldTraits<LayerMask>::Load(Json::parse(R"("Enemy")"), mask, ctx);
    EXPECT_EQ(ctx.errors.size(), 2u);
    EXPECT_EQ(mask, 1) << "a bad mask leaves the field alone";
}

}  // namespace
}  // namespace engine
