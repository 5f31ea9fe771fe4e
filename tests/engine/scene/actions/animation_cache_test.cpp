// The shared animation store: naming, replacing, removing, and emptying by the director.
#include "engine/scene/actions/animation_cache.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/director.h"

namespace gx {
namespace {

// TearDown drops the shared cache and drains the autorelease pool, so each test starts with a new
// cache and no pending objects.
class AnimationCacheTest : public ::testing::Test {
protected:
    void TearDown() override {
        GxAnimationCache::purgeSharedAnimationCache();
        GxPoolManager::purgePoolManager();
    }
    static GxAnimationCache* cache() { return GxAnimationCache::sharedAnimationCache(); }
};

TEST_F(AnimationCacheTest, NamesFindTheirLatestAnimation) {
    GxAnimation* walk = GxAnimation::create();
    GxAnimation* run = GxAnimation::create();
    walk->retain();
    // The count with the test's own hold and any pending autorelease; the cache's hold shows as
    // one more.
    const uint32_t free = walk->referenceCount;

    cache()->addAnimation(walk, "move");
    EXPECT_EQ(walk->referenceCount, free + 1);
    EXPECT_EQ(cache()->animationByName("move"), walk);
    EXPECT_EQ(walk->referenceCount, free + 1);  // a lookup does not retain

    // Storing a second animation under a used name releases the first, back to its free count.
    cache()->addAnimation(run, "move");
    EXPECT_EQ(cache()->animationByName("move"), run);
    EXPECT_EQ(walk->referenceCount, free);

    // Unknown, empty and null names find nothing, and removing them is harmless.
    for (const char* name : {"jump", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(cache()->animationByName(name), nullptr) << (name ? name : "null");
        cache()->removeAnimationByName(name);
    }
    // A null animation or a null name stores nothing; walk's count shows no extra hold was taken.
    cache()->addAnimation(nullptr, "hole");
    cache()->addAnimation(walk, nullptr);
    EXPECT_EQ(cache()->animationByName("hole"), nullptr);
    EXPECT_EQ(walk->referenceCount, free);

    cache()->removeAnimationByName("move");
    EXPECT_EQ(cache()->animationByName("move"), nullptr);
    walk->release();
}

TEST_F(AnimationCacheTest, PurgeReleasesTheAnimationsAndStartsAfresh) {
    GxAnimation* kept = GxAnimation::create();
    kept->retain();
    const uint32_t free = kept->referenceCount;
    cache()->addAnimation(kept, "kept");
    cache()->addAnimation(GxAnimation::create(), "cacheOnly");

    // The purge releases what the cache held; the next cache() call gives an empty cache.
    GxAnimationCache::purgeSharedAnimationCache();
    EXPECT_EQ(kept->referenceCount, free);
    EXPECT_EQ(cache()->animationByName("kept"), nullptr);
    EXPECT_EQ(cache()->animationByName("cacheOnly"), nullptr);
    kept->release();
}

TEST_F(AnimationCacheTest, TheDirectorsPurgeEmptiesIt) {
    GxDirector* director = GxDirector::sharedDirector();
    // Not autoreleased: the director's end drains its pool too.
    auto* kept = new GxAnimation();
    kept->init();
    const uint32_t free = kept->referenceCount;
    cache()->addAnimation(kept, "kept");

    // end() followed by one mainLoop() must leave the cache released and empty.
    director->end();
    director->mainLoop();
    EXPECT_EQ(kept->referenceCount, free);
    EXPECT_EQ(cache()->animationByName("kept"), nullptr);
    kept->release();
}

}  // namespace
}  // namespace gx
