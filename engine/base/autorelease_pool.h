// Deferred release: an autoreleased object is released when its pool is cleared, which the
// director does once per frame after drawing. The pools form a stack owned by the one
// GxPoolManager; only the top pool receives new objects.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxArray;

class GxAutoreleasePool : public GxObject {
public:
    GxAutoreleasePool();
    ~GxAutoreleasePool() override;

    // Takes over one reference of the object (the net reference count is unchanged).
    void addObject(GxObject* object);
    // Drops every listing of the object without releasing it.
    void removeObject(GxObject* object);
    // Releases every pooled reference.
    void clear();

    // One entry per pending autorelease; owned by the pool.
    GxArray* managedObjects;
};

class GxPoolManager {
public:
    static GxPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void push();
    // Clears the current pool; drops it unless it is the bottom one.
    void pop();
    void addObject(GxObject* object);
    void removeObject(GxObject* object);
    // Clears every pool, bottom first.
    void finalize();

    GxAutoreleasePool* getCurrentPool() const { return currentPool; }

    // Pools, bottom first; the array holds the only reference to each.
    GxArray* releasePoolStack;
    GxAutoreleasePool* currentPool;

private:
    GxPoolManager();
    ~GxPoolManager();
    GxPoolManager(const GxPoolManager&) = delete;
    GxPoolManager& operator=(const GxPoolManager&) = delete;
};

}  // namespace gx
