/*
 * Both routes home, the reflected method and the auto-return on switch-off, end in ObjectPool's
 * static call, which decides what becomes of the copy.
 */
#include "Pool/Poolable.h"

#include "Pool/ObjectPool.h"

using namespace engine;

ENGINE_REGISTER(Poolable);

void Poolable::Describe(Reflect<Poolable>& r) {
    r.Field("poolTag", &Poolable::poolTag);
    r.Field("autoReturnOnDisable", &Poolable::autoReturnOnDisable);
    r.Method("ReturnToPool", &Poolable::ReturnToPool);
}

void Poolable::ReturnToPool() { ObjectPool::ReturnToPool(object()); }

void Poolable::OnDisable() {
    // Effects that nobody returns come home on any switch-off.
    if (autoReturnOnDisable) ObjectPool::ReturnToPool(object());
}
