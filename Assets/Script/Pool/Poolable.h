#pragma once
// Poolable: carried by every copy the pool makes. Remembers which queue the copy belongs
// to and, when asked, sends the copy home whenever it is switched off, so effects that
// nobody returns still come back.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Poolable : public engine::Behaviour {
    ENGINE_COMPONENT(Poolable, engine::Behaviour)

public:
    /// Tag of the queue the copy belongs to; written by the pool when it makes the copy.
    std::string poolTag;
    /// When set, the copy returns itself to its pool whenever it is switched off.
    bool autoReturnOnDisable = false;

    static void Describe(engine::Reflect<Poolable>& r);

    /// Returns its own scene object to the pool.
    void ReturnToPool();

    void OnDisable() override;

private:
    friend class ObjectPool;
    // True while the copy sits in its queue; a free copy is never queued a second time.
    bool isFree_ = false;
};
