#pragma once
// ObjectPool: the level's one pool of reusable scene objects, keyed by pool tag.
// Bullets, muzzle flashes, hit and death effects are made when the level starts and then
// lent out and taken back, so the busiest moment of a fight instantiates nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "Pool/Poolable.h"

class ObjectPool : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectPool, engine::Behaviour)

public:
    /// One queue of the pool, as the level authors it.
    struct Pool {
        ENGINE_RECORD_NAME(Pool)
        std::string tag;                        // pool tag under which copies are handed out
        engine::Ref<engine::SceneObject> prefab;  // the template a copy is made from
        int32_t size = 10;                      // copies made in advance when the pool is created

        static void Describe(engine::Reflect<Pool>& r);
    };

    /// First-in-first-out queue of the free copies of one tag. A ring over a vector, so
    /// that lending and taking back never allocate once the level has warmed up.
    class FreeQueue {
    public:
        /// Number of copies waiting.
        int Count() const { return static_cast<int>(count_); }
        /// Adds a copy, named by its Poolable, at the back (grows the ring when it is full).
        void Enqueue(Poolable& copy);
        /// Takes the copy at the front; null when empty.
        Poolable* Dequeue();
        /// The copy at position `i` from the front (0 = next to be handed out); null when out of range.
        engine::SceneObject* Peek(int i) const;

    private:
        std::vector<engine::Ref<Poolable>> ring_;
        size_t head_ = 0;
        size_t count_ = 0;
    };

    /// The pool of the running level, or null (a pool whose object was destroyed counts as none).
    static ObjectPool* Instance();

    /// Hands out a free copy of `tag`, placed at `position` turned by `rotation` and switched
    /// on (its enable hooks already see the place). Null when the tag is not pooled.
    static engine::SceneObject* SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                              engine::Quaternion rotation);
    /// Switches `obj` off and queues it again under its tag. An object the pool cannot take
    /// back (no Poolable, or a tag it does not hold) is destroyed with a warning.
    static void ReturnToPool(engine::SceneObject& obj);

    /// Calls `change` on every copy of `tag` the pool has made, free or lent (copies stay
    /// children of the pool), so a setting changed on a tag's template reaches the copies
    /// made before it too. Returns the number of copies changed.
    int ChangeEveryCopy(const std::string& tag, const std::function<void(engine::SceneObject&)>& change);

    /// The configuration, read once on creation.
    std::vector<Pool> pools;
    /// The free copies per tag.
    std::unordered_map<std::string, FreeQueue> poolDictionary;
    /// The template of each tag, for copies made on demand (also read by the player's weapon set-up).
    std::unordered_map<std::string, engine::Ref<engine::SceneObject>> prefabLookup;

    static void Describe(engine::Reflect<ObjectPool>& r);

    void OnCreate() override;

private:
    engine::SceneObject* CreateNewObject(const std::string& tag, const engine::SceneObject* prefab);
    engine::SceneObject* Spawn(const std::string& tag, engine::Vector3 position, engine::Quaternion rotation);
    void Return(engine::SceneObject& obj);

    static engine::Ref<ObjectPool> instance_;
};
