#include "engine/base/autorelease_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/array.h"

namespace gx {
namespace {

// Records its own destruction and, optionally, what it saw while being destroyed.
struct Death {
    const GxObject* who;
    uint32_t autoreleaseCount;
};

class Probe : public GxObject {
public:
    explicit Probe(std::vector<Death>* graveyard = nullptr) : graveyard_(graveyard) {}
    ~Probe() override {
        if (graveyard_ != nullptr) graveyard_->push_back({this, autoreleaseCount});
        if (deathFlag != nullptr) *deathFlag = true;
        if (onDeath) onDeath();
    }
    bool* deathFlag = nullptr;
    std::function<void()> onDeath;

private:
    std::vector<Death>* graveyard_;
};

TEST(GxObject, IdsCountUpAndCountsStartAtOne) {
    GxObject* a = new GxObject();
    GxObject* b = new GxObject();
    EXPECT_EQ(b->uniqueId, a->uniqueId + 1);
    EXPECT_EQ(a->referenceCount, 1u);
    EXPECT_EQ(a->autoreleaseCount, 0u);
    EXPECT_EQ(a->scriptId, 0);
    a->retain();
    EXPECT_EQ(a->referenceCount, 2u);
    a->release();
    a->release();
    b->release();
}

TEST(GxObject, CopyWithoutOverrideIsNullAndIsEqualIsIdentity) {
    GxObject* a = new GxObject();
    GxObject* b = new GxObject();
    EXPECT_EQ(a->copy(), nullptr);
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    a->release();
    b->release();
}

TEST(GxPoolManager, AutoreleasedObjectDiesAtPopNotBefore) {
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    manager->push();
    bool dead = false;
    Probe* kept = new Probe();
    Probe* dropped = new Probe();
    dropped->deathFlag = &dead;
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    EXPECT_FALSE(dead);
    EXPECT_EQ(dropped->referenceCount, 1u);

    manager->pop();
    EXPECT_TRUE(dead);
    EXPECT_EQ(kept->referenceCount, 1u);
    EXPECT_EQ(kept->autoreleaseCount, 0u);
    kept->release();
}

TEST(GxPoolManager, DoubleAutoreleaseIsListedAndReleasedTwice) {
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    manager->push();
    GxObject* object = new GxObject();
    object->retain();
    object->retain();  // 3 references: two go to the pool
    object->autorelease();
    object->autorelease();
    EXPECT_EQ(object->autoreleaseCount, 2u);
    EXPECT_EQ(manager->getCurrentPool()->managedObjects->count(), 2u);
    manager->pop();
    EXPECT_EQ(object->referenceCount, 1u);
    EXPECT_EQ(object->autoreleaseCount, 0u);
    object->release();
}

TEST(GxPoolManager, ClearLowersEveryCountBeforeAnyRelease) {
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    manager->push();
    std::vector<Death> dead;
    Probe* first = new Probe(&dead);
    Probe* second = new Probe(&dead);
    first->autorelease();
    second->autorelease();
    manager->pop();
    ASSERT_EQ(dead.size(), 2u);
    // Released from the last to the first; neither saw itself still pooled.
    EXPECT_EQ(dead[0].who, second);
    EXPECT_EQ(dead[1].who, first);
    EXPECT_EQ(dead[0].autoreleaseCount, 0u);
    EXPECT_EQ(dead[1].autoreleaseCount, 0u);
}

TEST(GxPoolManager, ObjectDestroyedWhilePooledLeavesThePoolWithoutSecondRelease) {
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    manager->push();
    GxObject* survivor = new GxObject();
    survivor->autorelease();
    survivor->retain();
    Probe* victim = new Probe();
    victim->retain();
    victim->autorelease();
    victim->autorelease();
    ASSERT_EQ(manager->getCurrentPool()->managedObjects->count(), 3u);
    // Forced death: two releases more than the object's own references.
    victim->referenceCount = 1;
    victim->release();
    GxArray* pooled = manager->getCurrentPool()->managedObjects;
    ASSERT_EQ(pooled->count(), 1u);
    EXPECT_EQ(pooled->objectAtIndex(0), survivor);
    manager->pop();  // must not touch the dead object (ASan would tell)
    EXPECT_EQ(survivor->referenceCount, 1u);
    survivor->release();
}

TEST(GxPoolManager, DestructorsThatAutoreleaseDuringClearAreHandledInTheSameClear) {
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    manager->push();
    bool lateDead = false;
    Probe* outer = new Probe();
    outer->onDeath = [&lateDead] {
        Probe* late = new Probe();
        late->deathFlag = &lateDead;
        late->autorelease();
    };
    outer->autorelease();
    manager->pop();
    EXPECT_TRUE(lateDead);
    EXPECT_EQ(manager->getCurrentPool()->managedObjects->count(), 0u);
}

TEST(GxPoolManager, PopKeepsTheBottomPoolAndDropsPushedOnes) {
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    manager->pop();  // before any push: nothing happens
    EXPECT_EQ(manager->getCurrentPool(), nullptr);

    manager->push();
    GxAutoreleasePool* bottom = manager->getCurrentPool();
    manager->push();
    GxAutoreleasePool* top = manager->getCurrentPool();
    EXPECT_NE(top, bottom);
    bool dead = false;
    Probe* probe = new Probe();
    probe->deathFlag = &dead;
    probe->autorelease();

    manager->pop();
    EXPECT_TRUE(dead);
    EXPECT_EQ(manager->getCurrentPool(), bottom);
    EXPECT_EQ(manager->releasePoolStack->count(), 1u);
    manager->pop();
    EXPECT_EQ(manager->getCurrentPool(), bottom);
}

TEST(GxPoolManager, AutoreleaseWithoutPoolPushesOne) {
    GxObject* object = new GxObject();
    object->autorelease();
    GxPoolManager* manager = GxPoolManager::sharedPoolManager();
    ASSERT_NE(manager->getCurrentPool(), nullptr);
    EXPECT_EQ(manager->getCurrentPool()->managedObjects->count(), 1u);
    manager->pop();
}

TEST(GxPoolManager, PurgeReleasesPendingObjectsAndCopesWithAnEmptyStack) {
    bool dead = false;
    Probe* probe = new Probe();
    probe->deathFlag = &dead;
    probe->autorelease();
    GxPoolManager::purgePoolManager();
    EXPECT_TRUE(dead);

    // A manager that never held a pool is destroyed without touching a missing bottom pool.
    GxPoolManager::sharedPoolManager();
    GxPoolManager::purgePoolManager();
    GxPoolManager::purgePoolManager();
}

}  // namespace
}  // namespace gx
