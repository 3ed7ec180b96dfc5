// Animators and audio sources read from a template file: controller, clip and mixer by
// path, then played.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Loads a template from text, makes a copy of it in the world and drives that copy. The asset
// paths in the JSON must have become live objects on the new components before anything is played.
TEST(AnimAudioContentTest, TemplateFieldsNameTheirAssetsAndPlay) {
    testing::TestWorld tw;
    auto& lib = tw->System<ContentLibrary>();
    std::vector<std::string> errors;
    SceneObject* tpl = lib.LoadTemplateText(R"({
      "name": "Gun",
      "components": [
        {"type": "Animator", "controller": "Data/Muzzle_Flash.controller.json", "updateMode": "Unscaled"},
        {"type": "AudioSource", "clip": "Audio/Gun_Shot.wav", "mixer": "Data/Game.mixer.json",
         "outputGroup": "SFX", "volume": 0.5}
      ],
      "children": [{"name": "Flash", "active": false}]
    })", "gun.template.json", &errors);
    ASSERT_TRUE(tpl) << (errors.empty() ? "" : errors.front());

    SceneObject& gun = Instantiate(tw.world(), *tpl);
    auto* animator = gun.GetComponent<Animator>();
    auto* source = gun.GetComponent<AudioSource>();
    ASSERT_TRUE(animator && animator->controller && source && source->clip && source->mixer);
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::Unscaled);
    // The child is found although the template leaves it inactive, so the test can watch the clip
    // switch it on and off.
    Transform* flash = gun.transform().Find("Flash");
    ASSERT_TRUE(flash);

    // The first step enters the default state, Hidden, so that the trigger set next has a state to
    // leave.
    tw.Step(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    animator->SetTrigger("Fire");
    source->Play();
    tw.Step(1);
    EXPECT_EQ(animator->CurrentStateName(), "Flash");
    EXPECT_TRUE(flash->object().activeSelf());
    tw.Step(5);  // 0.083 s: past the 0.06 s flash
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_FALSE(flash->object().activeSelf());

    const auto& plays = tw->System<AudioSystem>().Recording()->Playbacks();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clipName, "Gun_Shot.wav");
    EXPECT_GT(plays[0].clip->length(), 0.0f);
    source->mixer->SetFloat("SFXVolume", -6.0206f);
    // -6.0206 dB is a factor of 10^(-6.0206 / 20), about 0.5. Multiplied by the source's own
    // volume of 0.5, that gives 0.25.
    EXPECT_NEAR(source->GainNow(tw->System<AudioSystem>(), 1.0f), 0.25f, 1e-4f);
    source->mixer->ClearFloat("SFXVolume");  // the mixer is shared: leave it as found
}

}  // namespace
}  // namespace engine
