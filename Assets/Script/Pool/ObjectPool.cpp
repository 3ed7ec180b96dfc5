#include "Pool/ObjectPool.h"

#include "Pool/Poolable.h"
#include "Common/Singleton.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

ENGINE_REGISTER(ObjectPool);

Ref<ObjectPool> ObjectPool::instance_;

void ObjectPool::Pool::Describe(Reflect<Pool>& r) {
    r.Field("tag", &Pool::tag);
    r.Field("prefab", &Pool::prefab);
    r.Field("size", &Pool::size);
}

void ObjectPool::Describe(Reflect<ObjectPool>& r) {
    r.Field("pools", &ObjectPool::pools);
}

// ---- the free queue ---------------------------------------------------------------------

void ObjectPool::FreeQueue::Enqueue(Poolable& copy) {
    if (count_ == ring_.size()) {
        // Full: unroll the ring into a bigger one, oldest first.
        std::vector<Ref<Poolable>> bigger(ring_.empty() ? 8 : ring_.size() * 2);
        for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        ring_ = std::move(bigger);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = Ref<Poolable>(copy);
    ++count_;
}

Poolable* ObjectPool::FreeQueue::Dequeue() {
    // A copy destroyed behind the pool's back is gone; the next one in line serves instead.
    while (count_ > 0) {
        Ref<Poolable> front = std::move(ring_[head_]);
        head_ = (head_ + 1) % ring_.size();
        --count_;
        if (Poolable* copy = front.get()) return copy;
    }
    return nullptr;
}

SceneObject* ObjectPool::FreeQueue::Peek(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= count_) return nullptr;
    Poolable* copy = ring_[(head_ + static_cast<size_t>(i)) % ring_.size()].get();
    return copy ? &copy->object() : nullptr;
}

namespace {
// Every bullet passes the return path: a walk over the registered types is much cheaper
// here than a dynamic_cast per component.
Poolable* PoolableOf(const SceneObject& obj) {
    return static_cast<Poolable*>(obj.GetComponent(Poolable::StaticType()));
}
}  // namespace

// ---- the pool -----------------------------------------------------------------------------

ObjectPool* ObjectPool::Instance() { return instance_.get(); }

void ObjectPool::OnCreate() {
    // One pool per level: a later one leaves the running pool alone and removes itself.
    if (!ClaimSingleton(instance_, *this)) return;

    // Start from empty maps.
    poolDictionary.clear();
    prefabLookup.clear();

    // Make every tag's copies up front, so the fight itself instantiates nothing.
    for (const Pool& pool : pools) {
        if (poolDictionary.contains(pool.tag)) {
            Log::Warning("[ObjectPool] 중복 태그: " + pool.tag, this);
            continue;
        }
        FreeQueue& queue = poolDictionary[pool.tag];
        prefabLookup[pool.tag] = pool.prefab;
        for (int i = 0; i < pool.size; ++i) {
            SceneObject* copy = CreateNewObject(pool.tag, pool.prefab.get());
            if (!copy) break;
            queue.Enqueue(*PoolableOf(*copy));
        }
    }
}

SceneObject* ObjectPool::CreateNewObject(const std::string& tag, const SceneObject* prefab) {
    if (!prefab) {
        Log::Error("[ObjectPool] '" + tag + "' 프리팹 없음", this);
        return nullptr;
    }
    // Instantiate under the pool, so every copy goes with the level.
    SceneObject& copy = Instantiate(*prefab, &transform());
    // Name it after its tag.
    copy.SetName(tag + "_Pooled");
    // Every copy carries a Poolable.
    Poolable* poolable = PoolableOf(copy);
    if (!poolable) poolable = &copy.AddComponent<Poolable>();
    // It belongs to this tag's queue.
    poolable->poolTag = tag;
    // A fresh copy is free: the switch-off below must not send it home a second time
    // through its own auto-return.
    poolable->isFree_ = true;
    // Copies wait switched off.
    copy.SetActive(false);
    return &copy;
}

SceneObject* ObjectPool::SpawnFromPool(const std::string& tag, Vector3 position, Quaternion rotation) {
    ObjectPool* pool = Instance();
    if (!pool) {
        Log::Error("[ObjectPool] 오브젝트 풀 없음: '" + tag + "'");
        return nullptr;
    }
    return pool->Spawn(tag, position, rotation);
}

SceneObject* ObjectPool::Spawn(const std::string& tag, Vector3 position, Quaternion rotation) {
    // Only tags the level pools.
    auto entry = poolDictionary.find(tag);
    if (entry == poolDictionary.end()) {
        Log::Error("[ObjectPool] '" + tag + "' 풀 없음", this);
        return nullptr;
    }

    // Take the copy that has been free longest; when none is left, make one more and say
    // so, since the level's sizes should have covered this moment.
    FreeQueue& queue = entry->second;
    Poolable* copy = queue.Count() > 0 ? queue.Dequeue() : nullptr;
    SceneObject* obj = copy ? &copy->object() : nullptr;
    if (!obj) {
        Log::Warning("[ObjectPool] '" + tag + "' 풀 부족. 새로 생성", this);
        obj = CreateNewObject(tag, prefabLookup[tag].get());
        if (!obj) return nullptr;
        copy = PoolableOf(*obj);
    }
    copy->isFree_ = false;

    // Place it before it wakes, so its enable hooks already see where it was fired from.
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);

    // Switch it on.
    obj->SetActive(true);

    return obj;
}

void ObjectPool::ReturnToPool(SceneObject& obj) {
    ObjectPool* pool = Instance();
    if (!pool) {
        // Nowhere to go home to: at least take it out of the game.
        obj.SetActive(false);
        return;
    }
    pool->Return(obj);
}

void ObjectPool::Return(SceneObject& obj) {
    // Only copies the pool made can come back.
    Poolable* poolable = PoolableOf(obj);
    if (!poolable) {
        Log::Warning("[ObjectPool] 반환 실패: Poolable 컴포넌트 없음", &obj);
        Destroy(obj);
        return;
    }

    // Back into its tag's queue, switched off.
    auto entry = poolDictionary.find(poolable->poolTag);
    if (entry != poolDictionary.end()) {
        // A copy that is already free stays where it is in the queue: queued twice, it
        // would be handed to two spawners at once. Marking it free before the switch-off
        // also stops its own auto-return from coming back here.
        if (poolable->isFree_) return;
        poolable->isFree_ = true;
        obj.SetActive(false);
        entry->second.Enqueue(*poolable);
        return;
    }

    // A tag this pool does not hold: nowhere to keep it.
    Log::Warning("[ObjectPool] 반환 실패: '" + poolable->poolTag + "' 태그 없음", &obj);
    Destroy(obj);
}

int ObjectPool::ChangeEveryCopy(const std::string& tag, const std::function<void(SceneObject&)>& change) {
    int changed = 0;
    for (Transform* child : transform().children()) {
        const Poolable* poolable = PoolableOf(child->object());
        if (!poolable || poolable->poolTag != tag) continue;
        change(child->object());
        ++changed;
    }
    return changed;
}
