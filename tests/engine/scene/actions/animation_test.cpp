// Animations as data: frame lists, their delay units and durations, and deep copies.
#include "engine/scene/actions/animation.h"

#include <gtest/gtest.h>

#include "engine/base/array.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/dictionary.h"
#include "engine/base/string.h"
#include "engine/scene/render/sprite_frame.h"

namespace gx {
namespace {

// Draining the pool after each test frees the autoreleased frames and animations. Frames have no
// texture and differ only by their x origin.
class AnimationTest : public ::testing::Test {
protected:
    void TearDown() override { GxPoolManager::purgePoolManager(); }

    static GxSpriteFrame* frame(float x) {
        return GxSpriteFrame::createWithTexture(nullptr, GxRect(x, 0, 4, 4), false, GxPoint(), GxSize(4, 4));
    }
    static GxAnimationFrame* frameAt(GxAnimation* animation, uint32_t i) {
        return static_cast<GxAnimationFrame*>(animation->getFrames()->objectAtIndex(i));
    }
};

TEST_F(AnimationTest, AddedSpriteFramesLastOneUnitEach) {
    GxAnimation* animation = GxAnimation::create();
    // Defaults: one loop, no restore of the original frame.
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    GxSpriteFrame* first = frame(0);
    animation->addSpriteFrame(first);
    animation->addSpriteFrame(frame(4));
    animation->addSpriteFrame(frame(8));
    animation->setDelayPerUnit(0.1f);
    EXPECT_EQ(animation->getFrames()->count(), 3u);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.0f);
    // Three frames of one unit each at 0.1 s a unit give 0.3 s.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    // Held as given, with no user info.
    EXPECT_EQ(frameAt(animation, 0)->getSpriteFrame(), first);
    EXPECT_EQ(frameAt(animation, 0)->getUserInfo(), nullptr);
    EXPECT_FLOAT_EQ(frameAt(animation, 2)->getDelayUnits(), 1.0f);
}

TEST_F(AnimationTest, FramesAreCopiedInAndTheirUnitsAddedUp) {
    GxArray* frames = GxArray::create();
    GxDictionary* info = GxDictionary::create();
    info->setObject(GxString::create("step"), "sound");
    for (float units : {1.0f, 2.5f, 0.5f}) {
        auto* f = new GxAnimationFrame();
        f->initWithSpriteFrame(frame(units), units, info);
        frames->addObject(f);
        f->release();
    }
    GxAnimation* animation = GxAnimation::create(frames, 0.2f, 3);
    // 1 + 2.5 + 0.5 = 4 units at 0.2 s gives 0.8 s; the three loops do not multiply it.
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.8f);
    EXPECT_EQ(animation->getLoops(), 3u);
    EXPECT_NE(animation->getFrames(), frames);
    // The array and each frame are copied in, not shared with the caller.
    EXPECT_NE(animation->getFrames()->objectAtIndex(1), frames->objectAtIndex(1));
    GxAnimationFrame* inner = frameAt(animation, 1);
    EXPECT_FLOAT_EQ(inner->getDelayUnits(), 2.5f);
    // Each sprite frame was made at x equal to its units, so 2.5 shows the order was kept.
    EXPECT_FLOAT_EQ(inner->getSpriteFrame()->getRectInPixels().origin.x, 2.5f);
    ASSERT_NE(inner->getUserInfo(), nullptr);
    // The user info is copied too: a different dictionary holding the same entry.
    EXPECT_NE(inner->getUserInfo(), info);
    EXPECT_EQ(inner->getUserInfo()->valueForKey("sound")->getCString(), std::string("step"));

    // No array: an empty animation rather than one that fails later.
    GxAnimation* empty = GxAnimation::create(nullptr, 0.1f, 1);
    ASSERT_NE(empty->getFrames(), nullptr);
    EXPECT_EQ(empty->getFrames()->count(), 0u);
}

TEST_F(AnimationTest, ACopyHasFramesOfItsOwn) {
    GxAnimation* animation = GxAnimation::create();
    animation->addSpriteFrame(frame(0));
    animation->addSpriteFrame(frame(4));
    animation->setDelayPerUnit(0.25f);
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);

    auto* copy = static_cast<GxAnimation*>(animation->copy()->autorelease());
    // Two one-unit frames at 0.25 s give 0.5 s.
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    EXPECT_EQ(copy->getLoops(), 2u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    ASSERT_EQ(copy->getFrames()->count(), 2u);
    EXPECT_NE(frameAt(copy, 0), frameAt(animation, 0));
    // The copy goes down to the sprite frames, which are new objects with the same rectangles.
    EXPECT_NE(frameAt(copy, 0)->getSpriteFrame(), frameAt(animation, 0)->getSpriteFrame());
    EXPECT_FLOAT_EQ(frameAt(copy, 1)->getSpriteFrame()->getRectInPixels().origin.x, 4.0f);

    // Changing the copy's units leaves the original at 1 unit per frame and 2 in all.
    frameAt(copy, 0)->setDelayUnits(5.0f);
    EXPECT_FLOAT_EQ(frameAt(animation, 0)->getDelayUnits(), 1.0f);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2.0f);
}

TEST_F(AnimationTest, SettersKeepWhatTheyAreHandedAlive) {
    auto* f = new GxAnimationFrame();
    GxSpriteFrame* sprite = frame(0);
    f->setSpriteFrame(sprite);
    // The count once the frame holds the sprite frame; setting it again must leave it unchanged.
    const uint32_t held = sprite->referenceCount;
    // Handing back the frame already held must not free it on the way.
    f->setSpriteFrame(sprite);
    EXPECT_EQ(sprite->referenceCount, held);
    f->setSpriteFrame(nullptr);
    // Setting null gives up the frame's single hold.
    EXPECT_EQ(sprite->referenceCount, held - 1);
    f->release();

    // An animation whose frame array was taken away can still gain frames.
    GxAnimation* animation = GxAnimation::create();
    animation->setFrames(nullptr);
    animation->addSpriteFrame(frame(0));
    EXPECT_EQ(animation->getFrames()->count(), 1u);
}

}  // namespace
}  // namespace gx
