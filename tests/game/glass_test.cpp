// Glass: the shipped pane hit by real bullets of both kinds, from either side. It breaks
// once, with one sound, shows its broken sprite and then lets bullets through, or keeps
// stopping them when set to; two bullets in one frame break it once; without a clip or a
// sound manager it breaks silently.
#include <gtest/gtest.h>

#include "Audio/Audio_Manager.h"
#include "Projectiles/Glass_Break.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/ContentLibrary.h"
#include "gunman_fixture.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using gunmantest::GunmanFixture;

struct Glass : GunmanFixture {
    Glass_Break* pane = nullptr;
    engine::AudioSource* flat = nullptr;

    void SetUp() override {
        MakeManager();
        MakePool();
        tw.Step();
    }

    /// The sound manager, playing flat sounds through its one source.
    void MakeAudio() {
        engine::World::BuildScope scope(tw.world());
        SceneObject& o = tw->CreateObject("Audio_Manager");
        flat = &o.AddComponent<engine::AudioSource>();
        o.AddComponent<Audio_Manager>().sfx2DSource = flat;
    }

    /// The shipped pane, standing on y = 2 (its glass spans y 2 to 3).
    Glass_Break& MakePane() {
        SceneObject* t = tw->System<engine::ContentLibrary>().LoadTemplate("Templates/Props/Glass_Pane.template.json");
        EXPECT_NE(t, nullptr);
        pane = engine::Instantiate(*t, nullptr, {0, 2, 0}, Quaternion::Identity()).GetComponent<Glass_Break>();
        return *pane;
    }

    /// A bullet of either kind at `at`, flying up or down.
    SceneObject& Shoot(bool enemy, Vector3 at, float dirY) {
        SceneObject& b = *ObjectPool::SpawnFromPool(enemy ? "EnemyBullet" : "Bullet", at,
                                                    Quaternion::FromZAngle(dirY > 0 ? 0 : 180));
        if (enemy) b.GetComponent<Bullet_Enemy>()->Init({0, dirY, 0});
        return b;
    }

    const std::vector<engine::AudioPlayback>& Heard() { return tw->System<engine::AudioSystem>().Recording()->Playbacks(); }
    bool Blocks() const { return pane->col && pane->col->enabled(); }
};

TEST_F(Glass, EitherBulletBreaksThePaneOnceAndThenPassesOrNotAsSet) {
    struct Case {
        bool enemyBullet;
        bool disableCollider;
    };
    const Case cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    MakeAudio();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.enemyBullet ? "enemy" : "player") << " bullet, collider "
                                          << (c.disableCollider ? "off" : "kept") << " on break");
        const size_t heardBefore = Heard().size();
        MakePane();
        pane->disableColliderOnBreak = c.disableCollider;
        tw.Step();
        ASSERT_TRUE(pane->sr && pane->brokenSprite && pane->glassBreakSFX);
        EXPECT_EQ(pane->sr->sprite, pane->normalSprite);

        // From below (the enemy bullet from above): it breaks, once, heard where it was struck.
        const float y = c.enemyBullet ? 4 : 0, dir = c.enemyBullet ? -1 : 1;
        SceneObject& first = Shoot(c.enemyBullet, {0.3f, y, 0}, dir);
        StepUntil([&] { return !first.activeSelf(); }, 60);
        EXPECT_TRUE(pane->isBroken);
        EXPECT_EQ(pane->sr->sprite, pane->brokenSprite);
        EXPECT_EQ(Blocks(), !c.disableCollider);
        EXPECT_EQ(Out("HitObject"), 1);
        EXPECT_EQ(Out("HitHuman"), 0);
        ASSERT_EQ(Heard().size(), heardBefore + 1);
        EXPECT_EQ(Heard().back().clipName, "Glass_Break.wav");
        EXPECT_NEAR(Heard().back().position.x, 0.3f, 1e-4f);
        EXPECT_NEAR(Heard().back().position.y, c.enemyBullet ? 3 : 2, 0.02f);
        tw.StepSeconds(0.5f);  // the effect goes home

        // The next bullet flies through, or stops with the object effect, silently either way.
        SceneObject& second = Shoot(c.enemyBullet, {-0.3f, y, 0}, dir);
        StepUntil([&] { return !second.activeSelf(); }, 30);
        EXPECT_EQ(second.activeSelf(), c.disableCollider);
        EXPECT_EQ(Out("HitObject"), c.disableCollider ? 0 : 1);
        EXPECT_EQ(Heard().size(), heardBefore + 1);

        engine::Destroy(pane->object());
        tw.StepSeconds(3);  // bullets and effects home
    }
}

TEST_F(Glass, TwoBulletsInOneFrameBreakItOnce) {
    MakeAudio();
    for (bool disableCollider : {false, true}) {
        SCOPED_TRACE(disableCollider ? "collider off on break" : "collider kept");
        const size_t heardBefore = Heard().size();
        MakePane();
        pane->disableColliderOnBreak = disableCollider;
        tw.Step();
        // One from each side, each less than a frame's travel from its face: both reach it
        // in the next frame, the gunman's first.
        SceneObject& up = Shoot(false, {0.2f, 1.9f, 0}, 1);
        SceneObject& down = Shoot(true, {-0.2f, 3.1f, 0}, -1);
        tw.Step();
        EXPECT_TRUE(pane->isBroken);
        EXPECT_EQ(Heard().size(), heardBefore + 1) << "one sound";
        EXPECT_FALSE(up.activeSelf());
        // Kept, the pane stops the second too, which shows its effect; opened, the second
        // flies on through the gap the first one made.
        EXPECT_EQ(down.activeSelf(), disableCollider);
        EXPECT_EQ(Out("HitObject"), disableCollider ? 1 : 2);
        engine::Destroy(pane->object());
        tw.StepSeconds(3);
    }
}

TEST_F(Glass, ItBreaksSilentlyWithoutAClipOrASoundManagerAndPlaysFlatWhenSet) {
    struct Case {
        const char* what;
        bool clip, brokenSprite, manager, positional, heard;
    };
    const Case cases[] = {
        {"flat", true, true, true, false, true},
        {"no clip", false, true, true, true, false},
        {"no broken sprite", true, false, true, false, true},
        {"no sound manager", true, true, false, true, false},
    };
    MakeAudio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.manager && Audio_Manager::Instance()) {
            engine::Destroy(Audio_Manager::Instance()->object());
            tw.Step();
        }
        const size_t before = Heard().size();
        MakePane();
        if (!c.clip) pane->glassBreakSFX = nullptr;
        if (!c.brokenSprite) pane->brokenSprite = nullptr;
        pane->use3DSound = c.positional;
        pane->sfxVolume = 0.4f;
        tw.Step();
        const auto intact = pane->sr->sprite;

        SceneObject& bullet = Shoot(false, {0, 0, 0}, 1);
        StepUntil([&] { return !bullet.activeSelf(); }, 60);
        EXPECT_TRUE(pane->isBroken);
        EXPECT_FALSE(Blocks());
        EXPECT_EQ(pane->sr->sprite, c.brokenSprite ? pane->brokenSprite : intact);
        ASSERT_EQ(Heard().size(), before + (c.heard ? 1 : 0));
        if (c.heard) {
            EXPECT_EQ(Heard().back().source.get(), flat) << "through the manager's flat source";
            EXPECT_NEAR(Heard().back().gain, 0.4f, 1e-4f);
        }
        engine::Destroy(pane->object());
        tw.StepSeconds(0.5f);
    }
}

}  // namespace
