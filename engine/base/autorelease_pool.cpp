#include "engine/base/autorelease_pool.h"

#include "engine/base/array.h"

namespace gx {

namespace {
GxPoolManager* s_sharedPoolManager = nullptr;
}

GxAutoreleasePool::GxAutoreleasePool() : managedObjects(new GxArray()) {}

GxAutoreleasePool::~GxAutoreleasePool() {
    managedObjects->release();
}

void GxAutoreleasePool::addObject(GxObject* object) {
    managedObjects->addObject(object);
    ++object->autoreleaseCount;
    object->release();
}

void GxAutoreleasePool::removeObject(GxObject* object) {
    for (uint32_t i = 0; i < object->autoreleaseCount; ++i) {
        managedObjects->removeObject(object, false);
    }
}

void GxAutoreleasePool::clear() {
    // The pooled references are taken out of the array as a batch and every count lowered
    // before anything is released, so a destructor running during the clear neither finds
    // itself in the pool nor sees a stale count. Objects autoreleased by those destructors
    // land in the emptied array and are released by the next round of the same clear.
    while (managedObjects->count() > 0) {
        gxArray* taken = managedObjects->data;
        managedObjects->data = gxArrayNew(taken->max);
        for (uint32_t i = taken->num; i > 0; --i) {
            GxObject* object = taken->arr[i - 1];
            if (object == nullptr) {
                break;
            }
            --object->autoreleaseCount;
        }
        gxArrayFree(&taken);
    }
}

GxPoolManager* GxPoolManager::sharedPoolManager() {
    if (s_sharedPoolManager == nullptr) {
        s_sharedPoolManager = new GxPoolManager();
    }
    return s_sharedPoolManager;
}

void GxPoolManager::purgePoolManager() {
    delete s_sharedPoolManager;
    s_sharedPoolManager = nullptr;
}

GxPoolManager::GxPoolManager() : releasePoolStack(new GxArray()), currentPool(nullptr) {}

GxPoolManager::~GxPoolManager() {
    finalize();
    currentPool = nullptr;
    // A manager that never had a pool has nothing at the bottom to remove.
    if (releasePoolStack->count() > 0) {
        releasePoolStack->removeObjectAtIndex(0, true);
    }
    releasePoolStack->release();
}

void GxPoolManager::push() {
    GxAutoreleasePool* pool = new GxAutoreleasePool();
    currentPool = pool;
    releasePoolStack->addObject(pool);
    pool->release();
}

void GxPoolManager::pop() {
    if (currentPool == nullptr) {
        return;
    }
    uint32_t count = releasePoolStack->count();
    currentPool->clear();
    if (count > 1) {
        releasePoolStack->removeObjectAtIndex(count - 1, true);
        currentPool = static_cast<GxAutoreleasePool*>(releasePoolStack->objectAtIndex(count - 2));
    }
}

void GxPoolManager::addObject(GxObject* object) {
    if (currentPool == nullptr) {
        push();
    }
    currentPool->addObject(object);
}

void GxPoolManager::removeObject(GxObject* object) {
    if (object->autoreleaseCount == 0 || currentPool == nullptr) {
        return;
    }
    currentPool->removeObject(object);
}

void GxPoolManager::finalize() {
    gxArray* pools = releasePoolStack->data;
    for (uint32_t i = 0; i < pools->num; ++i) {
        GxObject* pool = pools->arr[i];
        if (pool == nullptr) {
            break;
        }
        static_cast<GxAutoreleasePool*>(pool)->clear();
    }
}

}  // namespace gx
