/*
 * Checks that the progress-to action moves a bar-type progress timer from the percentage it finds
 * at start to its target, through the director's action manager. A full timer is refilled from
 * zero, copies keep duration and target, and a node that is no timer is left alone. Each case
 * reads the percentage after every manager tick, and the vertex data shows that the drawn bar
 * follows it.
 */
#include "engine/scene/actions/action_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/actions/action_manager.h"
#include "engine/scene/director.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/render/sprite.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

class ProgressToTest : public kxtest::SpriteGlTest {
protected:
    void SetUp() override {
        SpriteGlTest::SetUp();
        manager = GxDirector::sharedDirector()->getActionManager();
    }

    // A white 8 × 8 sprite in bar mode, so the bar's width is 8 pixels times the percentage.
    GxProgressTimer* makeTimer(float percent) {
        GxProgressTimer* timer =
            GxProgressTimer::create(GxSprite::createWithTexture(texture(8, 8, [](int, int) {
                return kxtest::Rgba{255, 255, 255, 255};
            })));
        timer->setType(GxProgressTimer::kTypeBar);
        timer->setPercentage(percent);
        return timer;
    }

    // The percentages seen after each tick of dt, the first tick counting as time 0.
    std::vector<float> run(GxAction* action, GxNode* target, float dt, int ticks) {
        manager->addAction(action, target, false);
        std::vector<float> seen;
        // Null for a plain node, which then records no percentages.
        auto* timer = dynamic_cast<GxProgressTimer*>(target);
        for (int i = 0; i < ticks; ++i) {
            manager->update(dt);
            if (timer) seen.push_back(timer->getPercentage());
        }
        return seen;
    }

    GxActionManager* manager = nullptr;
};

TEST_F(ProgressToTest, RunsFromTheCurrentPercentageAndRefillsAFullTimer) {
    const struct {
        float start;
        float to;
        std::vector<float> seen;
    } cases[] = {
        {40, 80, {40, 60, 80}},
        {100, 100, {0, 50, 100}},  // a full timer starts again from empty
        {70, 10, {70, 40, 10}},
    };
    for (const auto& c : cases) {
        GxProgressTimer* timer = makeTimer(c.start);
        // A 2 s action ticked three times by 1 s sees t = 0, 0.5 and 1: for 40 → 80 that is 40,
        // 60, 80.
        EXPECT_EQ(run(GxProgressTo::create(2, c.to), timer, 1, 3), c.seen) << c.start << " -> " << c.to;
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(timer), 0u);
        // The bar follows the action: 4 vertices whose right edge is at the percentage.
        ASSERT_EQ(timer->getVertexDataCount(), 4);
        // Vertex 2 minus vertex 0 on x is the bar width: 80% gives 6.4 pixels.
        EXPECT_NEAR(timer->getVertexData()[2].vertices.x - timer->getVertexData()[0].vertices.x,
                    8 * c.to / 100, 1e-4);
    }
}

TEST_F(ProgressToTest, CopyKeepsDurationAndTarget) {
    GxProgressTo* original = GxProgressTo::create(4, 60);
    auto* copy = static_cast<GxProgressTo*>(original->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 4);
    GxProgressTimer* timer = makeTimer(20);
    // A 4 s copy ticked by 2 s: 20 at the first tick, 40 halfway, 60 at the end.
    EXPECT_EQ(run(copy, timer, 2, 3), (std::vector<float>{20, 40, 60}));
    copy->release();
}

TEST_F(ProgressToTest, ATargetThatIsNoTimerIsLeftAlone) {
    GxNode* node = GxNode::create();
    run(GxProgressTo::create(1, 50), node, 0.5f, 3);
    // The action still runs its full second (ticks at 0, 0.5 and 1) and leaves the manager.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

}  // namespace
}  // namespace gx
