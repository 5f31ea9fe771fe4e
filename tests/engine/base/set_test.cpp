/*
 * Tests GxSet against manual reference counts: adding retains a member once, removing releases it,
 * walks run in pointer order, and copies retain every member again.
 */
#include "engine/base/set.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/autorelease_pool.h"

namespace gx {
namespace {

TEST(GxSet, MembersAreRetainedOnceAndWalkedByAddress) {
    GxObject* a = new GxObject();
    GxObject* b = new GxObject();
    GxSet* set = new GxSet();
    EXPECT_EQ(set->anyObject(), nullptr);
    set->addObject(b);
    set->addObject(a);
    // A second add of a member does not retain it again, so `a` ends with 2 references: its own
    // and the set's.
    set->addObject(a);
    EXPECT_EQ(set->count(), 2u);
    EXPECT_EQ(a->referenceCount, 2u);
    EXPECT_TRUE(set->containsObject(b));

    std::vector<GxObject*> walked(set->begin(), set->end());
    ASSERT_EQ(walked.size(), 2u);
    // Walking yields members in ascending address order, and anyObject returns the first of them.
    EXPECT_LT(walked[0], walked[1]);
    EXPECT_EQ(set->anyObject(), walked[0]);

    GxObject* stranger = new GxObject();
    // Removing something that is not a member leaves its count alone.
    set->removeObject(stranger);
    EXPECT_EQ(stranger->referenceCount, 1u);
    set->removeObject(a);
    EXPECT_FALSE(set->containsObject(a));
    EXPECT_EQ(a->referenceCount, 1u);

    GxSet* copied = set->copy();
    // 3 references: the test's own, the set's and the copy's.
    EXPECT_EQ(b->referenceCount, 3u);
    EXPECT_EQ(copied->referenceCount, 1u);
    copied->release();
    set->release();
    EXPECT_EQ(b->referenceCount, 1u);
    a->release();
    b->release();
    stranger->release();
}

TEST(GxSet, CreateIsAutoreleased) {
    GxPoolManager::sharedPoolManager()->push();
    GxSet* set = GxSet::create();
    // create() autoreleases once, while mutableCopy() hands back an object the caller must
    // release.
    EXPECT_EQ(set->autoreleaseCount, 1u);
    GxSet* mutableCopy = set->mutableCopy();
    EXPECT_EQ(mutableCopy->autoreleaseCount, 0u);
    mutableCopy->release();
    GxPoolManager::purgePoolManager();
}

}  // namespace
}  // namespace gx
