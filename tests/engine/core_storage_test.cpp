// Where objects' storage comes from: a warm world that makes and destroys an object a shot
// (a positional sound) takes nothing from the heap, and reused storage never lets a weak
// reference or an id reach the new object.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORE_STORAGE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_STORAGE_ASAN 1
#endif
#endif
#ifdef CORE_STORAGE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

// A component of a size nothing else in the program has, so its blocks start a size class.
class CoreStorageBulky : public Component {
    ENGINE_COMPONENT(CoreStorageBulky, Component)
public:
    std::array<char, 1900> payload{};
};

ENGINE_REGISTER(CoreStorageBulky);

namespace {

using testing::TestWorld;

// What the game's positional sound does: an object where the sound is, a source playing the
// clip, and the object gone shortly after the clip ends.
void PlayAt(World& w, const std::shared_ptr<AudioClip>& clip, Vector3 where) {
    SceneObject& go = w.CreateObject("SFX_3D_OneShot");
    go.transform().SetPosition(where);
    AudioSource& src = go.AddComponent<AudioSource>();
    src.clip = clip;
    src.spatialBlend = 1;
    src.Play();
    w.Destroy(go, clip->length() + 0.1f);
}

TEST(CoreStorage, AWarmWorldMakesAndDestroysSoundObjectsWithoutTheHeap) {
    TestWorld tw;
    const auto clip = AudioClip::Make("shot", 0.05f);
    size_t heard = 0;
    // Frames that each start a sound while earlier ones are still being destroyed, so that
    // making, playing and destroying overlap as in a fight. The recorder's history holds a
    // weak ref to every source it heard (keeping that source's life token), so it is read
    // and let go each frame: what is measured is the world's own path.
    const auto play = [&](int frames) {
        RecordingAudioBackend& rec = *tw->System<AudioSystem>().Recording();
        for (int f = 0; f < frames; ++f) {
            PlayAt(tw.world(), clip, {static_cast<float>(f % 7), 1, 0});
            if (f % 3 == 0) PlayAt(tw.world(), clip, {0, static_cast<float>(f % 5), 0});
            tw.Step(1);
            for (const AudioPlayback& p : rec.Playbacks()) heard += p.startTime > 0 && p.clipName == "shot";
            rec.Clear();
        }
    };
    PlayAt(tw.world(), clip, {});  // makes the recorder
    play(120);                     // warm: every list and kept block has its room
    const size_t objects = tw->ObjectCount();
    const size_t before = testing::AllocationCount();
    heard = 0;
    play(240);
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
    // The sounds really were made, heard and destroyed: the count stays level.
    EXPECT_EQ(tw->ObjectCount(), objects);
    EXPECT_EQ(heard, 320u);
}

TEST(CoreStorage, ReusedStorageNeverReachesTheNewObjectThroughOldRefsOrIds) {
    TestWorld tw;
    SceneObject& first = tw->CreateObject("First");
    AudioSource& firstSource = first.AddComponent<AudioSource>();
    const void* firstBlock = &first;
    const int64_t firstId = first.Id();
    const int64_t firstSourceId = firstSource.Id();
    Ref<SceneObject> toObject(first);
    Ref<AudioSource> toSource(firstSource);
    tw->Destroy(first);
    tw.Step(1);
    ASSERT_FALSE(toObject);

    SceneObject& second = tw->CreateObject("Second");
    AudioSource& secondSource = second.AddComponent<AudioSource>();
    // The same block serves the new object (the case this test is about)...
    ASSERT_EQ(static_cast<const void*>(&second), firstBlock);
    // ...yet the old refs stay empty, new refs see the new one, and the ids are new.
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toSource);
    EXPECT_TRUE(toObject.WasSet());
    EXPECT_EQ(toObject.get(), nullptr);
    EXPECT_EQ(Ref<SceneObject>(second).get(), &second);
    EXPECT_NE(second.Id(), firstId);
    EXPECT_NE(secondSource.Id(), firstSourceId);
    EXPECT_NE(second.Token(), nullptr);

    // Many rounds: every id is new, however often the blocks come round again.
    std::set<int64_t> ids{firstId, firstSourceId, second.Id(), secondSource.Id()};
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = tw->CreateObject("Again");
        AudioSource& s = o.AddComponent<AudioSource>();
        EXPECT_TRUE(ids.insert(o.Id()).second);
        EXPECT_TRUE(ids.insert(s.Id()).second);
        EXPECT_TRUE(ids.insert(o.transform().Id()).second);
        tw->Destroy(o);
        tw.Step(1);
    }
}

TEST(CoreStorage, TheFirstBlockOfItsSizeGivenBackTakesNoHeap) {
    // An object of a kind first destroyed mid-fight: the list that keeps its block was sized
    // when the block was made.
    TestWorld tw;
    SceneObject& plain = tw->CreateObject("Plain");  // warm: the world has destroyed an object
    plain.AddComponent<AudioSource>();
    tw->Destroy(plain);
    tw.Step(1);
    SceneObject& bulky = tw->CreateObject("Bulky");
    const void* block = &bulky.AddComponent<CoreStorageBulky>();
    tw.Step(1);

    const size_t before = testing::AllocationCount();
    tw->Destroy(bulky);
    tw.Step(1);
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
    // The block was kept: the next one of its size takes it.
    EXPECT_EQ(static_cast<const void*>(&tw->CreateObject("Again").AddComponent<CoreStorageBulky>()), block);
}

#ifdef CORE_STORAGE_ASAN
TEST(CoreStorage, AKeptBlockStaysPoisonedUntilItServesAgain) {
    TestWorld tw;
    SceneObject& o = tw->CreateObject("Gone");
    const void* block = &o;
    tw->Destroy(o);
    tw.Step(1);
    // A use after destruction still trips the sanitizer while the block waits for reuse.
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    SceneObject& again = tw->CreateObject("Again");
    ASSERT_EQ(static_cast<const void*>(&again), block);
    EXPECT_FALSE(__asan_address_is_poisoned(block));
}
#endif

}  // namespace
}  // namespace engine
