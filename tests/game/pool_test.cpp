/*
 * Exercises the tagged object pool from filling to shutdown: which copies it makes, in what order
 * it hands them out, and what becomes of returns it cannot place. Tests build inactive or active
 * templates in a TestWorld, instantiate a pool from records of tag, template and size, then drive
 * it through the static SpawnFromPool and ReturnToPool calls. Those calls reach the pool through
 * one shared instance, so a pool has to exist before a spawn can succeed. Results are read from
 * the queues, the child count and the exact log messages. Destruction and timed switch-off show
 * only after the world is stepped, so such checks follow a Step.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Pool/AutoDisable.h"
#include "Pool/ObjectPool.h"
#include "Pool/Poolable.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

// Records where its object stands each time it is switched on.
class PoolTestProbe : public Behaviour {
  ENGINE_COMPONENT(PoolTestProbe, Behaviour)
 public:
  int enables = 0;
  Vector3 positionAtEnable;
  Quaternion rotationAtEnable;
  // Samples the pose inside the hook itself, so a copy that was switched on first and moved
  // afterwards would leave its old place here.
  void OnEnable() override {
    ++enables;
    positionAtEnable = transform().position();
    rotationAtEnable = transform().rotation();
  }
};
ENGINE_REGISTER(PoolTestProbe);

namespace {

// Each test gets its own fixture and so its own world; log counts therefore start from that test's
// own messages.
struct PoolFixture : ::testing::Test {
  TestWorld tw;

  // A template like a bullet: a probe, no Poolable of its own.
  SceneObject& BulletTemplate(const std::string& name = "Bullet") {
    SceneObject& t = tw->CreateTemplate(name);
    t.AddComponent<PoolTestProbe>();
    return t;
  }

  // A template like a hit effect: switches itself off and goes home by itself.
  SceneObject& EffectTemplate(bool storedActive = false, float lifeTime = 0.5f) {
    SceneObject& t = tw->CreateTemplate("Effect");
    t.AddComponent<AutoDisable>().lifeTime = lifeTime;
    t.AddComponent<Poolable>().autoReturnOnDisable = true;
    // Set last, after both components are on the template, so their settings are in place
    // whichever state the copies inherit.
    t.SetActive(storedActive);
    return t;
  }

  // The pool is built as a template first so that its records are already set when Instantiate
  // brings the real one to life. Callers read the queues straight after this returns, without a
  // step.
  ObjectPool& MakePool(std::vector<ObjectPool::Pool> records, const std::string& name = "Pool") {
    SceneObject& o = tw->CreateTemplate(name);
    o.AddComponent<ObjectPool>().pools = std::move(records);
    return *Instantiate(o).GetComponent<ObjectPool>();
  }

  // Counts copies waiting in the queue, not those handed out. An unknown tag throws from at()
  // instead of reading as zero.
  static int Free(ObjectPool& pool, const std::string& tag) { return pool.poolDictionary.at(tag).Count(); }

  // Counts warnings equal to the whole text; a message that merely contains it does not count.
  int Warnings(const std::string& text) {
    int n = 0;
    for (const auto& m : tw.log().Messages(LogLevel::Warning)) n += m == text;
    return n;
  }
};

TEST_F(PoolFixture, MakesInactiveNamedChildCopiesAndIgnoresDuplicateTags) {
  SceneObject& a = BulletTemplate("A");
  SceneObject& other = BulletTemplate("Other");
  // The sizes differ on purpose: 2 free copies and 2 children below show that the second record
  // neither replaced the first nor added its 5.
  ObjectPool& pool = MakePool({{"A", Ref<SceneObject>(a), 2}, {"A", Ref<SceneObject>(other), 5}});

  ASSERT_EQ(ObjectPool::Instance(), &pool);
  EXPECT_EQ(pool.poolDictionary.size(), 1u);
  EXPECT_EQ(pool.prefabLookup.size(), 1u);
  EXPECT_EQ(pool.prefabLookup.at("A").get(), &a) << "the first record of a tag wins";
  ASSERT_EQ(Free(pool, "A"), 2);
  EXPECT_EQ(pool.transform().childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SceneObject* copy = pool.poolDictionary.at("A").Peek(i);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "A_Pooled");
    EXPECT_EQ(copy->transform().parent(), &pool.transform());
    EXPECT_FALSE(copy->activeSelf());
    ASSERT_NE(copy->GetComponent<Poolable>(), nullptr);
    // The template carries no Poolable, so both the component and its tag were put on the copy by
    // the pool.
    EXPECT_EQ(copy->GetComponent<Poolable>()->poolTag, "A");
    EXPECT_FALSE(copy->GetComponent<Poolable>()->autoReturnOnDisable);
  }
  EXPECT_EQ(Warnings("[ObjectPool] 중복 태그: A"), 1);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning), 1);
}

TEST_F(PoolFixture, EmptyQueueGrowsWithAWarningAndReturnsKeepTheGrowth) {
  // The starting size, the spawns made without a return in between, and how many of them must find
  // the queue empty.
  struct Case {
    int size;
    int spawns;
    int shortages;
  };
  // With size 2 and 3 spawns, two copies come from the queue and the third is made with one
  // warning. With size 0 and 2 spawns, both warn, because growth adds just the copy being handed
  // out and leaves nothing spare.
  for (Case c : {Case{2, 3, 1}, Case{0, 1, 1}, Case{0, 2, 2}, Case{3, 3, 0}}) {
    // A world per case keeps one case's warnings and pool out of the next one's counts.
    TestWorld local;
    SceneObject& bullet = local->CreateTemplate("Bullet");
    SceneObject& po = local->CreateTemplate("Pool");
    po.AddComponent<ObjectPool>().pools = {{"Bullet", Ref<SceneObject>(bullet), c.size}};
    ObjectPool& pool = *Instantiate(po).GetComponent<ObjectPool>();

    std::vector<SceneObject*> out;
    for (int i = 0; i < c.spawns; ++i) {
      SceneObject* s = ObjectPool::SpawnFromPool("Bullet", {}, {});
      ASSERT_NE(s, nullptr) << "size " << c.size << " spawn " << i;
      EXPECT_TRUE(s->activeSelf());
      EXPECT_EQ(s->name(), "Bullet_Pooled");
      out.push_back(s);
    }
    EXPECT_EQ(std::set<SceneObject*>(out.begin(), out.end()).size(), out.size()) << "each spawn gets its own copy";
    int shortages = 0;
    for (const auto& m : local.log().Messages(LogLevel::Warning)) shortages += m == "[ObjectPool] 'Bullet' 풀 부족. 새로 생성";
    EXPECT_EQ(shortages, c.shortages) << "size " << c.size;

    for (SceneObject* s : out) ObjectPool::ReturnToPool(*s);
    // Copies made on shortage join the queue on return: size 2 with 3 spawns ends at 3, while size
    // 3 with 3 spawns stays at 3.
    const int copies = std::max(c.size, c.spawns);
    EXPECT_EQ(pool.poolDictionary.at("Bullet").Count(), copies) << "size " << c.size;
    EXPECT_EQ(pool.transform().childCount(), copies);
  }
}

TEST_F(PoolFixture, QueueIsFirstInFirstOut) {
  ObjectPool& pool = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 3}});
  // Peek leaves the copy in the queue, so the first spawn must deliver this same object.
  SceneObject* first = pool.poolDictionary.at("Bullet").Peek(0);
  SceneObject* a = ObjectPool::SpawnFromPool("Bullet", {}, {});
  SceneObject* b = ObjectPool::SpawnFromPool("Bullet", {}, {});
  EXPECT_EQ(a, first);
  // Returned in the opposite order to the spawns, so that queue order and spawn order can be told
  // apart.
  ObjectPool::ReturnToPool(*b);
  ObjectPool::ReturnToPool(*a);
  // The third copy has been free longest, then b, then a.
  EXPECT_NE(ObjectPool::SpawnFromPool("Bullet", {}, {}), a);
  EXPECT_EQ(ObjectPool::SpawnFromPool("Bullet", {}, {}), b);
  EXPECT_EQ(ObjectPool::SpawnFromPool("Bullet", {}, {}), a);
}

TEST_F(PoolFixture, CopyIsPlacedBeforeItsEnableHooksRun) {
  ObjectPool& pool = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 1}});
  pool.transform().SetPosition({10, -4, 0});  // copies are children: the world place must still be exact
  const Vector3 where{1.5f, -2.25f, 0};
  const Quaternion turn = Quaternion::FromZAngle(37);
  auto* probe = pool.poolDictionary.at("Bullet").Peek(0)->GetComponent<PoolTestProbe>();
  for (int round = 0; round < 2; ++round) {  // a fresh copy and a reused one
    // The check is on the difference, so switch-ons from before this spawn do not matter.
    const int before = probe->enables;
    SceneObject* s = ObjectPool::SpawnFromPool("Bullet", where, turn);
    ASSERT_NE(s, nullptr);
    // With a pool of one, both rounds must use the same copy; otherwise the probe's readings would
    // belong to another object.
    ASSERT_EQ(s->GetComponent<PoolTestProbe>(), probe);
    EXPECT_EQ(probe->enables, before + 1);
    EXPECT_LT(Vector3::Distance(probe->positionAtEnable, where), 1e-4f);
    EXPECT_LT(Quaternion::Angle(probe->rotationAtEnable, turn), 1e-2f);
    ObjectPool::ReturnToPool(*s);
  }
}

TEST_F(PoolFixture, UnknownTagSpawnsNothing) {
  MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 1}});
  EXPECT_EQ(ObjectPool::SpawnFromPool("Nope", {}, {}), nullptr);
  EXPECT_EQ(tw.log().Messages(LogLevel::Error), std::vector<std::string>{"[ObjectPool] 'Nope' 풀 없음"});
}

TEST_F(PoolFixture, BadReturnsDestroyTheObjectWithAWarning) {
  ObjectPool& pool = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 1}});
  SceneObject& stranger = tw->CreateObject("Stranger");
  SceneObject& foreign = tw->CreateObject("Foreign");
  foreign.AddComponent<Poolable>().poolTag = "OldLevelBullet";
  // These references turn false once their objects are destroyed, which the plain C++ references
  // cannot show.
  Ref<SceneObject> strangerRef(stranger), foreignRef(foreign);

  ObjectPool::ReturnToPool(stranger);
  ObjectPool::ReturnToPool(foreign);
  EXPECT_EQ(tw.log().Messages(LogLevel::Warning),
            (std::vector<std::string>{"[ObjectPool] 반환 실패: Poolable 컴포넌트 없음",
                                      "[ObjectPool] 반환 실패: 'OldLevelBullet' 태그 없음"}));
  tw.Step();
  EXPECT_FALSE(strangerRef);
  EXPECT_FALSE(foreignRef);
  EXPECT_EQ(Free(pool, "Bullet"), 1);
}

// A copy must never sit in its queue twice: two spawners would share it.
TEST_F(PoolFixture, CopyNeverEntersItsQueueTwice) {
  // Stored switched on with auto-return: making the copy switches it off, which returns it.
  ObjectPool& pool = MakePool({{"Effect", Ref<SceneObject>(EffectTemplate(/*storedActive=*/true)), 3}});
  ASSERT_EQ(Free(pool, "Effect"), 3);
  std::set<SceneObject*> distinct;
  // A count of 3 could hide one copy queued twice, so the pointers are compared as well.
  for (int i = 0; i < 3; ++i) distinct.insert(pool.poolDictionary.at("Effect").Peek(i));
  EXPECT_EQ(distinct.size(), 3u);

  // An explicit return of an auto-return copy passes the return path twice (once through
  // its own switch-off); a stray second return comes on top.
  SceneObject* s = ObjectPool::SpawnFromPool("Effect", {}, {});
  ASSERT_NE(s, nullptr);
  ObjectPool::ReturnToPool(*s);
  ObjectPool::ReturnToPool(*s);
  EXPECT_EQ(Free(pool, "Effect"), 3);
  std::set<SceneObject*> handedOut;
  // Emptying the queue gives three different objects only if neither of the two returns left a
  // second entry for s.
  for (int i = 0; i < 3; ++i) handedOut.insert(ObjectPool::SpawnFromPool("Effect", {}, {}));
  EXPECT_EQ(handedOut.size(), 3u);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning), 0);
}

TEST_F(PoolFixture, EffectComesHomeAfterItsLifeTimeInScaledTime) {
  ObjectPool& pool = MakePool({{"Effect", Ref<SceneObject>(EffectTemplate()), 1}});
  SceneObject* fx = ObjectPool::SpawnFromPool("Effect", {}, {});
  ASSERT_NE(fx, nullptr);
  tw.Step(28);  // 0.47 s
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(Free(pool, "Effect"), 0);
  tw.Step(3);  // past 0.5 s
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(Free(pool, "Effect"), 1);

  // Frozen time holds the effect out, however long the freeze lasts.
  ASSERT_EQ(ObjectPool::SpawnFromPool("Effect", {}, {}), fx);
  Time::SetTimeScale(0);
  // At 60 frames a second this is 2 s, four times the effect's life.
  tw.Step(120);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(Free(pool, "Effect"), 0);
  Time::SetTimeScale(1);
  // 31 frames are about 0.52 s, enough for a full life.
  tw.Step(31);
  EXPECT_EQ(Free(pool, "Effect"), 1);
}

TEST_F(PoolFixture, ReEnableRestartsTheLifeTimeAndSelfDisableWithoutAutoReturnStaysOut) {
  SceneObject& t = tw->CreateTemplate("Flash");
  // There is no Poolable here, so the pool adds one with auto-return off.
  t.AddComponent<AutoDisable>().lifeTime = 0.5f;
  ObjectPool& pool = MakePool({{"Flash", Ref<SceneObject>(t), 1}});
  SceneObject* fx = ObjectPool::SpawnFromPool("Flash", {}, {});
  tw.Step(20);
  fx->SetActive(false);
  fx->SetActive(true);  // a new life of 0.5 s starts here; the old countdown is gone
  // 20 frames are 0.33 s of the new life, but 0.67 s since the spawn: a countdown still running
  // from the first switch-on would have ended it by now. The 12 frames after that bring the new
  // life to 0.53 s.
  tw.Step(20);
  EXPECT_TRUE(fx->activeSelf());
  tw.Step(12);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(Free(pool, "Flash"), 0) << "without auto-return a copy that switches itself off stays out";
}

TEST_F(PoolFixture, SecondPoolRemovesItselfAndANewLevelsPoolTakesOver) {
  ObjectPool& first = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 1}}, "First");
  ObjectPool& second = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate("B2")), 4}}, "Second");
  // Taken before the step, because the reference named second is no longer usable once its object
  // is destroyed.
  Ref<SceneObject> secondObj(second.object());
  EXPECT_EQ(ObjectPool::Instance(), &first);
  tw.Step();
  EXPECT_FALSE(secondObj);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning), 0);
  SceneObject* s = ObjectPool::SpawnFromPool("Bullet", {}, {});
  ASSERT_NE(s, nullptr);
  // The parent tells which pool served the spawn, since both have records under the same tag.
  EXPECT_EQ(s->transform().parent(), &first.transform());

  // The level's pool is gone with its object; the next one registers.
  Destroy(first.object());
  // The instance is cleared by the time this step ends, which leaves room for the next pool to
  // register.
  tw.Step();
  EXPECT_EQ(ObjectPool::Instance(), nullptr);
  ObjectPool& next = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 1}}, "Next");
  EXPECT_EQ(ObjectPool::Instance(), &next);
}

TEST_F(PoolFixture, NoPoolSpawnsNothingAndAFreeCopyDestroyedBehindThePoolIsSkipped) {
  SceneObject& loose = tw->CreateObject("Loose");
  loose.AddComponent<Poolable>().poolTag = "Bullet";
  EXPECT_EQ(ObjectPool::SpawnFromPool("Bullet", {}, {}), nullptr);
  EXPECT_EQ(tw.log().Count(LogLevel::Error), 1);
  ObjectPool::ReturnToPool(loose);  // nowhere to go: it is at least switched off
  EXPECT_FALSE(loose.activeSelf());

  ObjectPool& pool = MakePool({{"Bullet", Ref<SceneObject>(BulletTemplate()), 2}});
  // The front of the queue is the one destroyed, so the next spawn has to get past the dead entry
  // to reach the second copy.
  SceneObject* doomed = pool.poolDictionary.at("Bullet").Peek(0);
  SceneObject* next = pool.poolDictionary.at("Bullet").Peek(1);
  Destroy(*doomed);
  tw.Step();
  EXPECT_EQ(ObjectPool::SpawnFromPool("Bullet", {}, {}), next);
  // One of the two copies is dead and the other is out, so this spawn has to make a new one.
  EXPECT_NE(ObjectPool::SpawnFromPool("Bullet", {}, {}), nullptr) << "an empty queue grows again";
}

}  // namespace
