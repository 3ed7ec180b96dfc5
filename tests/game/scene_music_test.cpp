// Each scene's music: the menu's track in the menu, a crossfade to the level's track when a
// level starts, the same track running on through a restart; and no sound field of the
// shipped content left silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Audio/Audio_Manager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {

using engine::testing::TestWorld;

// The music source playing now, and its track's file.
engine::AudioSource* CurrentMusic() {
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!audio) return nullptr;
    return (audio->isAActive ? audio->musicSourceA : audio->musicSourceB).get();
}
std::string TrackOf(const engine::AudioSource* s) { return s && s->clip ? s->clip->assetPath() : ""; }

TEST(SceneMusic, TheMenuTrackCrossfadesToTheLevelTrackWhichRunsOnThroughARestart) {
    TestWorld tw;
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    auto& scenes = tw->System<engine::SceneManager>();
    ASSERT_TRUE(scenes.LoadNow(tw.world(), "Main_Scene"));
    tw.StepSeconds(1.5f);
    engine::AudioSource* menu = CurrentMusic();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TrackOf(menu), "Audio/Music_Menu.ogg");
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_TRUE(menu->loop);
    EXPECT_FLOAT_EQ(menu->volume, 1);

    // Into the game scene: half way through the one-second fade both sound, then only the level's.
    ASSERT_TRUE(scenes.LoadNow(tw.world(), "Game_Scene"));
    tw.StepSeconds(0.5f);
    engine::AudioSource* level = CurrentMusic();
    ASSERT_NE(level, menu);
    EXPECT_EQ(TrackOf(level), "Audio/Music_Level.ogg");
    EXPECT_TRUE(menu->isPlaying() && level->isPlaying());
    EXPECT_NEAR(level->volume, 0.5f, 0.05f);
    EXPECT_NEAR(menu->volume, 0.5f, 0.05f);
    tw.StepSeconds(0.6f);
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_FLOAT_EQ(level->volume, 1);

    // The level again: its track goes on where it was.
    const float into = level->time();
    ASSERT_GT(into, 1.0f);
    ASSERT_TRUE(scenes.LoadNow(tw.world(), "Game_Scene"));
    tw.Step();
    EXPECT_EQ(CurrentMusic(), level);
    EXPECT_GT(level->time(), into);
}

// Every sound field of a component left empty, as "file: object/path: Type.field". A music
// source's clip is given by the audio manager when it plays, and the shared one-shot source
// needs none of its own.
void FindSilentFields(const engine::SceneObject& o, const std::string& where, std::vector<std::string>& out) {
    for (const auto& c : o.components()) {
        if (c->Type().name == "AudioSource") continue;
        for (const engine::TypeInfo* t = &c->Type(); t; t = t->base)
            for (const engine::FieldInfo& f : t->fields) {
                if (f.type->Name() != "Asset<AudioClip>") continue;
                const auto* clip = static_cast<const std::shared_ptr<engine::AudioClip>*>(f.Address(c.get()));
                if (!*clip) out.push_back(where + ": " + c->Type().name + "." + f.name);
            }
    }
    for (const engine::Transform* child : o.transform().children())
        FindSilentFields(child->object(), where + "/" + child->object().name(), out);
}

TEST(SceneMusic, NoSoundFieldOfTheShippedContentIsEmpty) {
    std::vector<std::string> silent;
    for (const char* scene : {"Main_Scene", "Game_Scene"}) {
        TestWorld tw;
        tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
        ASSERT_TRUE(tw->System<engine::SceneManager>().LoadNow(tw.world(), scene));
        for (const engine::SceneObject* root : tw->roots()) FindSilentFields(*root, scene + std::string(": ") + root->name(), silent);
    }
    TestWorld tw;
    const std::filesystem::path templates = std::filesystem::path(PEEKSHOT_SOURCE_DIR) / "Assets" / "Templates";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(templates)) {
        const std::string path = "Templates/" + std::filesystem::relative(entry.path(), templates).generic_string();
        if (!path.ends_with(".template.json")) continue;
        if (const engine::SceneObject* t = tw->System<engine::ContentLibrary>().LoadTemplate(path))
            FindSilentFields(*t, path + ": " + t->name(), silent);
    }
    EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);
}

TEST(SceneMusic, EveryShippedSoundIsNamedByTheContent) {
    // A sound made and never named is a moment the player was meant to hear and does not.
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(PEEKSHOT_SOURCE_DIR) / "Assets";
    std::string content;
    for (const char* dir : {"Scenes", "Templates", "Data"})
        for (const auto& entry : fs::recursive_directory_iterator(assets / dir))
            if (entry.path().extension() == ".json") {
                std::ifstream in(entry.path());
                content.append(std::istreambuf_iterator<char>(in), {});
            }
    std::vector<std::string> unused;
    for (const auto& entry : fs::directory_iterator(assets / "Audio")) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        const std::string name = "\"Audio/" + entry.path().filename().string() + "\"";
        if (content.find(name) == std::string::npos) unused.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(unused.empty()) << ::testing::PrintToString(unused);
}

}  // namespace
