// The animate action on a real sprite, stepped by the director's main loop under the test
// clock: which frames it shows on which frame of the game, across loops, on the last tick,
// when it stops, reversed, copied, and for animations that have no length.
#include "engine/scene/actions/animate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/array.h"
#include "engine/base/text_utils.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

// Frames are 4-pixel columns of one texture; frame i starts at x = 4 i.
constexpr int kCell = 4;
constexpr int kOriginal = 7;

int64_t g_clockMicros = 0;

// Records, by frame number, every frame it is told to show.
class RecordingSprite : public GxSprite {
public:
    void setDisplayFrame(GxSpriteFrame* frame) override {
        if (frame) shown.push_back(static_cast<int>(frame->getRectInPixels().origin.x) / kCell);
        GxSprite::setDisplayFrame(frame);
    }
    std::vector<int> shown;
};

using Ticks = std::vector<std::vector<int>>;

class AnimateTest : public kxtest::SpriteGlTest {
protected:
    void SetUp() override {
        SpriteGlTest::SetUp();
        g_clockMicros = 1000000;
        gxSetTimeSource([] {
            return GxTimeValue{g_clockMicros / 1000000, static_cast<int32_t>(g_clockMicros % 1000000)};
        });
        director = GxDirector::sharedDirector();
        manager = director->getActionManager();
        // The first frame measures from the epoch; let it pass before anything runs.
        director->mainLoop();

        sheet = texture(8 * kCell, kCell, [](int x, int) {
            return kxtest::Rgba{static_cast<uint8_t>(30 * (x / kCell)), 0, 0, 255};
        });
        sheet->retain();
        sprite = new RecordingSprite();
        sprite->initWithSpriteFrame(frame(kOriginal));
        sprite->shown.clear();
    }
    void TearDown() override {
        manager->removeAllActionsFromTarget(sprite);
        sprite->release();
        sheet->release();
        gxSetTimeSource({});
        SpriteGlTest::TearDown();
    }

    GxSpriteFrame* frame(int i) {
        return GxSpriteFrame::createWithTexture(sheet, GxRect(static_cast<float>(i * kCell), 0, kCell, kCell),
                                                false, GxPoint(), GxSize(kCell, kCell));
    }

    // Frames 0, 1, 2, ... with the given delay units.
    GxAnimation* animation(std::initializer_list<float> units, float delayPerUnit, uint32_t loops = 1) {
        GxArray* frames = GxArray::create();
        int i = 0;
        for (float u : units) {
            auto* f = new GxAnimationFrame();
            f->initWithSpriteFrame(frame(i++), u, nullptr);
            frames->addObject(f);
            f->release();
        }
        return GxAnimation::create(frames, delayPerUnit, loops);
    }

    // Runs the action on the sprite and returns the frames shown in each of `frames` game
    // frames of dt seconds.
    Ticks play(GxAction* action, int frames, double dt) {
        manager->addAction(action, sprite, false);
        Ticks ticks;
        for (int i = 0; i < frames; ++i) {
            sprite->shown.clear();
            g_clockMicros += static_cast<int64_t>(dt * 1e6 + 0.5);
            director->mainLoop();
            ticks.push_back(sprite->shown);
        }
        return ticks;
    }
    unsigned running() { return manager->numberOfRunningActionsInTarget(sprite); }

    GxDirector* director = nullptr;
    GxActionManager* manager = nullptr;
    GxTexture2D* sheet = nullptr;
    RecordingSprite* sprite = nullptr;
};

// Delay units 1, 1, 2, 1 start their frames at 0, 0.2, 0.4 and 0.8 of the loop: with 0.125 s
// a unit, at 0, 0.125, 0.25 and 0.5 s. The first game frame counts as time 0.
TEST_F(AnimateTest, FramesSwitchWhenTheirShareOfTheLoopHasPassed) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        sprite->setDisplayFrame(frame(kOriginal));
        GxAnimation* anim = animation({1, 1, 2, 1}, 0.125f);
        anim->setRestoreOriginalFrame(restore);
        GxAnimate* animate = GxAnimate::create(anim);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.625f);
        Ticks expected = {{0}, {1}, {2}, {}, {3}, {}};
        // The stop at the end puts the sprite's own frame back.
        if (restore) expected.back() = {kOriginal};
        EXPECT_EQ(play(animate, 6, 0.125), expected);
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(sprite->isFrameDisplayed(frame(restore ? kOriginal : 3)), true);
    }
}

TEST_F(AnimateTest, EveryLoopStartsAgainFromTheFirstFrame) {
    // One loop is 0.5 s (frames at 0, 0.25, 0.5 of it); two loops last 1 s.
    GxAnimate* animate = GxAnimate::create(animation({1, 1, 2}, 0.125f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    EXPECT_EQ(play(animate, 9, 0.125), (Ticks{{0}, {1}, {2}, {}, {0}, {1}, {2}, {}, {}}));
    EXPECT_EQ(running(), 0u);
}

TEST_F(AnimateTest, TheLastTickShowsEveryFrameNotYetShownInOrder) {
    GxAnimate* animate = GxAnimate::create(animation({1, 1, 2, 1}, 0.125f));
    EXPECT_EQ(play(animate, 2, 5.0), (Ticks{{0}, {1, 2, 3}}));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame(3)));
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwardsWithTheirOwnDelays) {
    GxAnimation* anim = animation({1, 1, 2, 1}, 0.125f);
    anim->setRestoreOriginalFrame(true);
    GxFiniteTimeAction* back = GxAnimate::create(anim)->reverse();
    ASSERT_NE(back, nullptr);
    // Frames 3, 2, 1, 0 with units 1, 2, 1, 1 start at 0, 0.2, 0.6 and 0.8 of the loop.
    EXPECT_EQ(play(back, 6, 0.125), (Ticks{{3}, {2}, {}, {1}, {0}, {kOriginal}}));
}

TEST_F(AnimateTest, ACopyPlaysItsOwnCopyOfTheAnimation) {
    GxAnimation* anim = animation({1, 1, 2, 1}, 0.125f);
    GxAnimate* original = GxAnimate::create(anim);
    auto* copy = static_cast<GxAnimate*>(original->copy()->autorelease());
    EXPECT_NE(copy->getAnimation(), anim);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.625f);
    EXPECT_EQ(play(copy, 6, 0.125), (Ticks{{0}, {1}, {2}, {}, {3}, {}}));
}

// An animation without length must still run in order from its first frame to its last: no
// 0 / 0 split times (which would show every frame at once and end on no defined frame).
TEST_F(AnimateTest, AnAnimationWithoutLengthShowsItsFirstFrameThenTheRest) {
    struct Case {
        const char* what;
        std::initializer_list<float> units;
        float delayPerUnit;
    };
    const Case cases[] = {
        {"no delay per unit", {1, 2, 1}, 0.0f},
        {"no delay units", {0, 0, 0}, 0.125f},
        {"neither", {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GxAnimate* animate = GxAnimate::create(animation(c.units, c.delayPerUnit));
        for (float split : animate->getSplitTimes()) EXPECT_TRUE(split >= 0.0f && split < 1.0f) << split;
        EXPECT_EQ(play(animate, 3, 0.125), (Ticks{{0}, {1, 2}, {}}));
        EXPECT_EQ(running(), 0u);
    }
}

TEST_F(AnimateTest, UnusualInputsAreSurvived) {
    EXPECT_EQ(GxAnimate::create(nullptr), nullptr);

    // An empty animation just ends.
    EXPECT_EQ(play(GxAnimate::create(GxAnimation::create()), 2, 0.125), (Ticks{{}, {}}));

    // Frames added after the action was made are not shown: it has no start time for them.
    GxAnimation* growing = animation({1, 1}, 0.125f);
    GxAnimate* animate = GxAnimate::create(growing);
    growing->addSpriteFrame(frame(5));
    EXPECT_EQ(play(animate, 3, 0.125), (Ticks{{0}, {1}, {}}));

    // Progress outside 0..1, as eases give, shows nothing odd.
    GxAnimate* eased = GxAnimate::create(animation({1, 1}, 0.125f, 3));
    eased->startWithTarget(sprite);
    sprite->shown.clear();
    eased->update(-0.4f);
    EXPECT_EQ(sprite->shown, std::vector<int>{});
    eased->update(1.7f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 1}));
    eased->stop();

    // A node that is not a sprite is left alone.
    auto* node = new GxNode();
    GxAnimate* onNode = GxAnimate::create(animation({1, 1}, 0.125f));
    onNode->startWithTarget(node);
    onNode->update(0.5f);
    onNode->update(1.0f);
    onNode->stop();
    node->release();
}

}  // namespace
}  // namespace gx
